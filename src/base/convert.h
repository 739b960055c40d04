#pragma once
// Text and number conversions with the exact rules the data files rely on.
// Texts are UTF-8; nothing here depends on the C locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

std::string IntToStr(std::int64_t value);

// Decimal (optionally signed, leading blanks allowed) or hexadecimal ("$1F",
// "0x1F") 32-bit integer. Anything else, trailing blanks included, throws
// ConvertError "'<text>' は整数ではありません".
std::int32_t StrToInt(std::string_view text);

// A number or date as a user types it with the IME on, in the ASCII form the
// conversions read: the full-width forms of ASCII (U+FF01 to U+FF5E, as in
// "２５０" or "２０２７／１／３") and the ideographic space become ASCII, and the
// long vowel mark "ー" (U+30FC) or the minus sign "−" (U+2212) just before a
// digit becomes a minus. Everything else stays as it is. Only for what the
// user types into a field or a command line: the files' readers take their
// numbers exactly as they are written.
std::string FoldTypedDigits(std::string_view text);

// StrToInt of the folded text; the error quotes the text as it was typed.
std::int32_t StrToIntTyped(std::string_view text);

// General format with at most 15 significant digits and a period as decimal
// separator: 36539.5208333333, 0, -1.5, 1E20, 1.5E-6.
std::string FloatToStr(double value);

// The reverse of FloatToStr; also accepts any ordinary decimal or exponent
// notation surrounded by blanks. Throws ConvertError
// "'<text>' は浮動小数点数ではありません" otherwise.
double StrToFloat(std::string_view text);

// Removes leading and trailing characters of code 32 or below.
std::string Trim(std::string_view text);

// ASCII letters only; every other character is left alone.
std::string UpperCase(std::string_view text);
inline char UpperCaseChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// a and b alike but for the case of ASCII letters, without making a string.
// Inline: file names are compared this way several times each at every start.
inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  return true;
}

// The path up to and including its last '\\', '/' or ':'; "" when there is
// none. (No byte of a UTF-8 sequence is ever an ASCII separator.)
std::string ExtractFilePath(std::string_view path);
// The part after ExtractFilePath.
std::string ExtractFileName(std::string_view path);
// From the last '.' of the file name on, "" when it has none.
std::string ExtractFileExt(std::string_view path);

}  // namespace tavlo
