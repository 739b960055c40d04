#pragma once
// Everything the tool prints is UTF-8. The program keeps its texts in code
// page 932 (Shift-JIS with the Windows extensions); a component stream may
// also hold UTF-16LE or UTF-8 strings. Bytes that are not valid in their
// encoding become U+FFFD and are reported by the caller, never fatal.
#include <string>
#include <string_view>

namespace tavlo::notes {

struct Utf8Text {
  std::string text;
  bool clean = true;  // false when something was replaced
};

// The system's own code page 932 table: MultiByteToWideChar on Windows, iconv
// elsewhere. The two agree on every character a note can hold; they may
// differ on the single bytes 0x80, 0xA0 and 0xFD-0xFF, which no text the
// program writes contains: iconv replaces them, Windows maps some of them.
Utf8Text Cp932ToUtf8(std::string_view bytes);

Utf8Text Utf16LeToUtf8(std::string_view bytes);
// The bytes themselves when they are valid UTF-8.
Utf8Text CheckedUtf8(std::string_view bytes);

// Upper-case hex pairs without separators: "82A0".
std::string HexBytes(std::string_view bytes);

void AppendUtf8(std::string& out, char32_t codePoint);

// Text the tool writes itself, kept in u8 literals: every other narrow literal
// of the project is Shift-JIS at run time.
inline std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

}  // namespace tavlo::notes
