// Conversions to UTF-8: code page 932 as the notes hold it, and the other
// encodings a component stream may carry.
#include <gtest/gtest.h>

#include "encoding.h"

namespace tavlo::notes {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::string utf8;
  bool clean;
};

void Check(Utf8Text (*convert)(std::string_view), const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Utf8Text out = convert(c.bytes);
    EXPECT_EQ(HexBytes(out.text), HexBytes(c.utf8)) << c.name;
    EXPECT_EQ(out.clean, c.clean) << c.name;
  }
}

TEST(Encoding, CodePage932) {
  Check(Cp932ToUtf8,
        {
            {"empty", "", "", true},
            // The project's own literals are Shift-JIS at run time.
            {"literal", "付箋のメモ", U8(u8"付箋のメモ"), true},
            {"ascii and backslash", "C:\\a~", "C:\\a~", true},
            {"half-width katakana", "\xB1\xDF", U8(u8"ｱﾟ"), true},
            {"NEC special row", "\x87\x40", U8(u8"①"), true},
            {"user-defined area", "\xF0\x40", "\xEE\x80\x80", true},
            {"wave dash of the Windows table", "\x81\x60", U8(u8"～"), true},
            {"lead byte at the end", std::string("ab\x82"), U8(u8"ab\uFFFD"), false},
            {"lead byte before a space", "\x81 X", U8(u8"\uFFFD X"), false},
            {"byte outside the table, then text", "\x80\x82\xA0", U8(u8"\uFFFDあ"), false},
            {"NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3), true},
        });
}

TEST(Encoding, Utf16AndUtf8FromStreams) {
  Check(Utf16LeToUtf8,
        {
            {"BMP", std::string("\x42\x30\x41\x00", 4), U8(u8"あA"), true},
            {"surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), U8(u8"😀"), true},
            {"lone high surrogate", std::string("\x3D\xD8\x41\x00", 4), U8(u8"\uFFFDA"), false},
            {"lone low surrogate", std::string("\x00\xDE", 2), U8(u8"\uFFFD"), false},
            {"odd byte", std::string("\x41\x00\x42", 3), U8(u8"A\uFFFD"), false},
        });
  Check(CheckedUtf8,
        {
            {"valid", U8(u8"aあ😀"), U8(u8"aあ😀"), true},
            {"overlong slash", "\xC0\xAF", U8(u8"\uFFFD\uFFFD"), false},
            {"encoded surrogate", "\xED\xA0\x80", U8(u8"\uFFFD\uFFFD\uFFFD"), false},
            {"cut short", "\xE3\x81", U8(u8"\uFFFD\uFFFD"), false},
            {"past U+10FFFF", "\xF4\x90\x80\x80", U8(u8"\uFFFD\uFFFD\uFFFD\uFFFD"), false},
        });
}

}  // namespace
}  // namespace tavlo::notes
