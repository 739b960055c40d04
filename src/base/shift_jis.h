#pragma once
// Shift-JIS as the program's files and its command block keep text: code page
// 932, the Windows table (JIS X 0208 with the NEC and IBM extensions and the
// user-defined area), named explicitly and converted by our own table, so the
// program reads and writes the same bytes on any system and in the tests.
//
// Inside, the program holds text as UTF-8 (base/utf.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);

// Shift-JIS to UTF-8. A byte that starts no character of the code page (a
// lone lead byte, an undefined pair's first byte, 0x85-0x9F alone) becomes the
// lone surrogate U+DC00 + byte, so that Utf8ToShiftJis gives the same bytes
// back: a file from elsewhere is written again as it was read.
std::string ShiftJisToUtf8(std::string_view bytes);
// True for the code point ShiftJisToUtf8 keeps a byte as (U+DC80-U+DCFF);
// the byte is the code point less U+DC00.
bool IsKeptByte(char32_t c);

// True when ShiftJisToUtf8 had to keep a byte that is no character.
bool HasUndecodableBytes(std::string_view utf8);

// The Shift-JIS form of text, or nullopt when some character has none, or
// when a kept byte (U+DC80-U+DCFF) would not read back as itself. A
// character with two forms is written as Windows writes it (JIS X 0208 before
// NEC row 13, IBM's extensions before NEC's copies of them).
std::optional<std::string> Utf8ToShiftJis(std::string_view text);

// The Shift-JIS form with '?', the code page's default character, for each
// character that has none: the form whose bytes the program's rules count.
std::string Utf8ToShiftJisLossy(std::string_view text);

// Rules that count Shift-JIS bytes count them on that form: a character with
// no Shift-JIS form counts as one byte and is never split.
std::size_t ShiftJisLength(std::string_view text);

// The first maxBytes bytes of text's Shift-JIS form as a file keeps them: a
// double-byte character cut in two leaves its lead byte as a kept byte
// (IsKeptByte), so the text cut is written back as exactly those bytes.
std::string ShiftJisCut(std::string_view text, std::size_t maxBytes);

// The first maxBytes bytes of text's Shift-JIS form, as UTF-8. A double-byte
// character cut in two leaves its lead byte, which shows as "・" (the code
// page's default character for a byte that cannot be read); a character with
// no Shift-JIS form is kept whole or dropped whole.
std::string ShiftJisHead(std::string_view text, std::size_t maxBytes);

// text without the first skipBytes bytes of its Shift-JIS form. A double-byte
// character cut in two leaves its trail byte, which shows as the character
// that byte alone is.
std::string ShiftJisTail(std::string_view text, std::size_t skipBytes);

// The bytes a text was read from, kept beside the text they read as when a
// fresh encoding of that text would write other bytes: code page 932 holds
// 398 characters twice (NEC's row 13 copies of JIS symbols, NEC's and IBM's
// copies of IBM's extensions), and a file made by another tool may hold the
// form Windows does not write. A text written back unchanged takes the bytes
// it was read from, so a file no one changed keeps them; a changed text is
// encoded afresh. Nearly every text needs none, and then nothing is kept.
class ReadForm {
 public:
  ReadForm() = default;
  // The bytes to write text with: the ones it was read from, when text is
  // still what they read as; else nullptr.
  const std::string* BytesFor(std::string_view text) const {
    return bytes_.empty() || text != text_ ? nullptr : &bytes_;
  }
  bool Empty() const { return bytes_.empty(); }

  bool operator==(const ReadForm&) const = default;

 private:
  friend std::string ShiftJisToUtf8(std::string_view bytes, ReadForm& form);
  friend std::string DecodeLine(std::string_view bytes, ReadForm& form);
  std::string text_, bytes_;
};

// ShiftJisToUtf8, keeping in form the bytes read when the text written afresh
// would not give them back (form is left empty otherwise).
std::string ShiftJisToUtf8(std::string_view bytes, ReadForm& form);

// A line of a ".da2" or settings file: its Shift-JIS form when it has one,
// else the bytes EF BB BF followed by its UTF-8 (0xEF starts no character of
// code page 932, so no Shift-JIS line starts so, and a reader that knows only
// Shift-JIS sees an odd name and loses nothing else).
std::string EncodeLine(std::string_view text);
// The bytes form keeps for text when it keeps some, else EncodeLine(text).
std::string EncodeLine(std::string_view text, const ReadForm& form);
inline constexpr std::string_view kUtf8LineMark = "\xEF\xBB\xBF";
// True when a stored line starts with EF BB BF, the mark of its UTF-8 form.
bool HasUtf8LineMark(std::string_view bytes);
// The reverse: a line starting with EF BB BF is UTF-8 (malformed bytes in it
// become U+FFFD), any other is Shift-JIS.
std::string DecodeLine(std::string_view bytes);
// DecodeLine, keeping in form the bytes read when EncodeLine would not give
// them back.
std::string DecodeLine(std::string_view bytes, ReadForm& form);

}  // namespace tavlo
