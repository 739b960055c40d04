/*
 * Reads and writes UTF-8 and converts it to and from UTF-16. The reading loops share one decoder,
 * which answers a malformed sequence with U+FFFD and a length of 1, so they always move forward
 * and resume at the very next byte. Conversions let lone surrogates through, while the validity
 * check refuses them.
 */
#include "base/utf.h"

namespace tavlo {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Reads a sequence, lone surrogates included when allowSurrogates.
CodePoint Next(std::string_view text, std::size_t i, bool allowSurrogates) {
  // Needs i to be inside text, as byte(0) is read without a check.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  unsigned char first = byte(0);
  if (first < 0x80) return {first, 1};
  std::size_t length;
  char32_t value;
  char32_t least;
  // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the malformed case.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, value = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, value = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, value = first & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // Must come before the loop, which reads all length bytes unchecked.
  if (i + length > text.size()) return {kReplacement, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(byte(k))) return {kReplacement, 1};
    value = (value << 6) | (byte(k) & 0x3F);
  }
  // Refuses overlong forms, such as E0 80 80 (value 0, least 0x800), and values past Unicode's
  // end, such as F4 90 80 80 (0x110000).
  if (value < least || value > 0x10FFFF) return {kReplacement, 1};
  if (!allowSurrogates && value >= 0xD800 && value <= 0xDFFF) return {kReplacement, 1};
  return {value, length};
}
}  // namespace

CodePoint NextCodePoint(std::string_view text, std::size_t i) { return Next(text, i, true); }

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, c));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: no sequence gives more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    CodePoint c = NextCodePoint(utf8, i);
    i += c.length;
    if (c.value < 0x10000) {
      out += static_cast<char16_t>(c.value);
    } else {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      char32_t v = c.value - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // Only a high surrogate directly followed by a low one is joined; any other unit is encoded by
    // itself.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate keeps its three bytes
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    CodePoint c = Next(text, i, false);
    // A real U+FFFD in the text has length 3, so a length of 1 marks a malformed byte.
    if (c.value == kReplacement && c.length == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
      return false;
    i += c.length;
  }
  return true;
}

std::string RepairedUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Surrogates pass here, so bytes kept from Shift-JIS survive, and the result may still fail
    // IsValidUtf8.
    CodePoint c = NextCodePoint(text, i);
    AppendUtf8(out, c.value);
    i += c.length;
  }
  return out;
}

std::string_view Utf8Head(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Steps back while the first byte cut off is a continuation: "あい" with maxBytes 4 ends at 3,
  // keeping "あ". The result is a view into text and lives no longer than its storage.
  std::size_t end = maxBytes;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

}  // namespace tavlo
