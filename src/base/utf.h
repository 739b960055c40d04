#pragma once
// UTF-8, the program's own form of text, and UTF-16, the form of Windows and
// of the component stream's wide strings.
//
// A lone surrogate (U+D800-U+DFFF outside a pair) passes both ways, written
// in UTF-8 as its three bytes: Windows keeps such code units in its texts, and
// the Shift-JIS converter uses U+DC80-U+DCFF for bytes that are no character
// (base/shift_jis.h), so nothing read is ever lost on its way through.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

// Malformed UTF-8 (a stray continuation byte, a cut sequence, an overlong or
// out-of-range form) gives U+FFFD for each byte that cannot be read.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// True when every byte belongs to a well-formed sequence (lone surrogates are
// refused here: outside input must be real UTF-8).
bool IsValidUtf8(std::string_view text);

// True when text is all ASCII: the same in UTF-8, in Shift-JIS and in every
// form the program reads, so it needs no conversion.
inline bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

// The code point starting at text[i] and its length in bytes; a byte that
// starts no well-formed sequence reads as U+FFFD of length 1.
struct CodePoint {
  char32_t value;
  std::size_t length;
};
CodePoint NextCodePoint(std::string_view text, std::size_t i);
void AppendUtf8(std::string& out, char32_t codePoint);
// Writes the UTF-8 of c at out (room for four bytes): its length. Inline:
// the Shift-JIS decoder writes every character through it.
inline std::size_t PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// text with every byte that starts no well-formed sequence replaced by
// U+FFFD; lone surrogates stay. Text that is well-formed comes back as it is.
std::string RepairedUtf8(std::string_view text);

// The longest start of text of at most maxBytes bytes that cuts no character.
std::string_view Utf8Head(std::string_view text, std::size_t maxBytes);

}  // namespace tavlo
