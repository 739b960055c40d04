/*
 * Converts numbers to text and back, and trims, upper-cases and splits strings. The parsers accept
 * a text only as a whole: anything left over raises ConvertError quoting the input. Typed integers
 * take a detour through FoldTypedDigits, which turns full-width characters into plain ones before
 * StrToInt reads them. The functions keep no state between calls.
 */
#include "base/convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/errors.h"
#include "base/utf.h"

namespace tavlo {

namespace {

// Without the unsigned cast, UTF-8 bytes from 128 up would be negative where char is signed, count
// as blank, and be trimmed off the ends of Japanese text.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

[[noreturn]] void NotAnInteger(std::string_view text) {
  throw ConvertError("'" + std::string(text) + "' は整数ではありません");
}

[[noreturn]] void NotAFloat(std::string_view text) {
  throw ConvertError("'" + std::string(text) + "' は浮動小数点数ではありません");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// Only leading spaces are skipped, so "5 " is refused. The sign comes before the hexadecimal
// prefix: "-$10" gives -16.
std::int32_t StrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Catches empty text, a lone sign and a bare prefix such as "0x".
  if (i >= text.size()) NotAnInteger(text);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) NotAnInteger(text);
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    // Testing after each digit keeps the 64-bit magnitude from wrapping on long input.
    if (magnitude > 0xFFFFFFFFull) NotAnInteger(text);
  }
  if (hex) {
    // Hexadecimal denotes the 32-bit pattern itself.
    auto bits = static_cast<std::uint32_t>(magnitude);
    auto value = static_cast<std::int32_t>(bits);
    // Negation is done on unsigned bits, where wrapping is defined: "$FFFFFFFF" gives -1 and
    // "-$FFFFFFFF" gives 1.
    return negative ? static_cast<std::int32_t>(0u - bits) : value;
  }
  if (negative) {
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not. Negating
    // in 64 bits keeps that limit from overflowing.
    if (magnitude > 0x80000000ull) NotAnInteger(text);
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > 0x7FFFFFFFull) NotAnInteger(text);
  return static_cast<std::int32_t>(magnitude);
}

// A long vowel mark or minus sign turns into '-' only right before a digit, so "ー５" becomes "-5"
// while the mark inside a word stays.
std::string FoldTypedDigits(std::string_view text) {
  constexpr char32_t kFullWidthFirst = 0xFF01, kFullWidthLast = 0xFF5E;
  constexpr char32_t kIdeographicSpace = 0x3000, kLongVowelMark = 0x30FC, kMinusSign = 0x2212;
  auto isDigit = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    CodePoint c = NextCodePoint(text, i);
    // This range runs parallel to ASCII from '!': full-width '１' is 16 past the first, and '!' +
    // 16 is '1'.
    if (c.value >= kFullWidthFirst && c.value <= kFullWidthLast)
      out += static_cast<char>(c.value - kFullWidthFirst + '!');
    else if (c.value == kIdeographicSpace)
      out += ' ';
    else if ((c.value == kLongVowelMark || c.value == kMinusSign) && i + c.length < text.size() &&
             isDigit(NextCodePoint(text, i + c.length).value))
      out += '-';
    else
      out.append(text.substr(i, c.length));  // a malformed byte too, as it was
    i += c.length;
  }
  return out;
}

std::int32_t StrToIntTyped(std::string_view text) {
  try {
    return StrToInt(FoldTypedDigits(text));
  } catch (const ConvertError&) {
    // Throws again so that the message quotes the text as typed, not its folded form.
    NotAnInteger(text);
  }
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero also ends here, so "-0" is not produced.
  if (value == 0) return "0";
  // 15 significant digits, then the general format's choice of notation.
  char buffer[64];
  // Rounding happens here, before the exponent is read, so a carry is already in it: 0.1 + 0.2
  // becomes 3.00000000000000e-01 and ends as "0.3".
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string text(buffer);
  size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits;
  bool negative = text[0] == '-';
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // 1e15 gives "1E15", while 0.00001, with exponent -5, is still written out.
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
    return out;
  }
  if (exponent < 0) {
    // For 0.00012 the exponent is -4 and the digits are "12", so three zeros go in between.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  // 1200 has digits "12" and four integer places, so two zeros are appended; 12.5 has "125" and
  // two places, so the period falls inside.
  auto intDigits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= intDigits) {
    out += digits + std::string(intDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
  }
  return out;
}

double StrToFloat(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string_view core = text.substr(begin, end - begin);
  // Only plain notation: sign, digits, one period, exponent. No "inf" or "nan".
  size_t i = 0;
  if (i < core.size() && (core[i] == '+' || core[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  while (i < core.size() && core[i] >= '0' && core[i] <= '9') ++i, ++mantissaDigits;
  if (i < core.size() && core[i] == '.') {
    ++i;
    while (i < core.size() && core[i] >= '0' && core[i] <= '9') ++i, ++mantissaDigits;
  }
  // Digits on both sides of the period are counted together, so "5." and ".5" pass but "." does
  // not.
  if (mantissaDigits == 0) NotAFloat(text);
  if (i < core.size() && (core[i] == 'e' || core[i] == 'E')) {
    ++i;
    if (i < core.size() && (core[i] == '+' || core[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < core.size() && core[i] >= '0' && core[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) NotAFloat(text);
  }
  if (i != core.size()) NotAFloat(text);
  // from_chars takes no leading plus. At least one digit was found, so core[0] exists.
  std::string plain(core[0] == '+' ? core.substr(1) : core);
  double value = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A well-formed number can still be too large for a double, as "1e999" is.
  if (result.ec != std::errc() || std::isinf(value)) NotAFloat(text);
  return value;
}

std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

namespace {
// Index just past the last separator of path (0 when none).
size_t FileNameStart(std::string_view path) {
  size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}
}  // namespace

// Keeps the final separator, so this and ExtractFileName join back into the whole path.
std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

// Looking only in the file name keeps a folder's dot out: "a.b/c" has no extension. The result
// includes the dot.
std::string ExtractFileExt(std::string_view path) {
  std::string name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace tavlo
