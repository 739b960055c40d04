// Texts as the tool prints them: decoded by the program's own store code, so
// tool and program agree on every byte, and made printable, with U+FFFD and a
// report for whatever is no character in the form it was stored in.
#include <gtest/gtest.h>

#include "encoding.h"
#include "format/component_stream.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::notes {
namespace {

struct Case {
  const char* name;
  std::string stored;
  std::string utf8;
  bool clean;
  StoredForm form;
};

void Check(const Case& c, const StoredText& read) {
  EXPECT_EQ(HexBytes(read.utf8.text), HexBytes(c.utf8)) << c.name;
  EXPECT_EQ(read.utf8.clean, c.clean) << c.name;
  EXPECT_EQ(read.form, c.form) << c.name;
}

using test::kUtf8Mark;
constexpr auto kShiftJis = StoredForm::ShiftJis;
constexpr auto kUtf8 = StoredForm::Utf8;
constexpr auto kUtf16 = StoredForm::Utf16;

TEST(Encoding, LinesOfTheNoteFiles) {
  const Case cases[] = {
      {"empty", "", "", true, kShiftJis},
      {"Japanese, a 0x5C trail byte", "C:\\\x95\x5C\\\x83\x81\x83\x82", "C:\\表\\メモ", true,
       kShiftJis},
      {"half-width katakana", "\xB1\xDF", "ｱﾟ", true, kShiftJis},
      {"NEC row 13 and IBM extensions", "\x87\x40\xFA\x5C", "①纊", true, kShiftJis},
      {"user-defined area", "\xF0\x40", "\uE000", true, kShiftJis},
      // Read as Windows reads them, where iconv would refuse them.
      {"singles of the Windows table", "\x80\xA0\xFD", "\u0080\uF8F0\uF8F1", true, kShiftJis},
      {"lead byte at the end", "ab\x82", "ab\uFFFD", false, kShiftJis},
      {"lead byte before a space", "\x81 X", "\uFFFD X", false, kShiftJis},
      {"undefined pair", "\x85\x40", "\uFFFD@", false, kShiftJis},
      {"UTF-8 line", kUtf8Mark + "C:\\Zoë\\報告書–最終.docx", "C:\\Zoë\\報告書–最終.docx", true, kUtf8},
      {"UTF-8 line, empty", kUtf8Mark, "", true, kUtf8},
      {"UTF-8 line with a U+FFFD of its own", kUtf8Mark + "\uFFFD", "\uFFFD", true, kUtf8},
      {"UTF-8 line, cut short", kUtf8Mark + "Zo\xC3", "Zo\uFFFD", false, kUtf8},
      {"UTF-8 line, a stray byte", kUtf8Mark + "a\xFF!", "a\uFFFD!", false, kUtf8},
      {"UTF-8 line, an encoded surrogate", kUtf8Mark + "\xED\xA0\x80", "\uFFFD", false, kUtf8},
  };
  for (const Case& c : cases) Check(c, StoredLineText(c.stored));
}

TEST(Encoding, StringsOfTheComponentStream) {
  struct StreamCase {
    Case c;
    format::Value value;
  };
  const StreamCase cases[] = {
      {{"Shift-JIS", "", "付箋", true, kShiftJis}, format::Value::String("\x95\x74\xE2\xB3")},
      {{"not code page 932", "", "\uFFFD!ok", false, kShiftJis}, format::Value::String("\x82!ok")},
      {{"wide, a pair", "", "あ😀", true, kUtf16},
       format::Value::WideString(std::string("\x42\x30\x3D\xD8\x00\xDE", 6))},
      {{"wide, a lone high surrogate", "", "\uFFFDA", false, kUtf16},
       format::Value::WideString(std::string("\x3D\xD8\x41\x00", 4))},
      // What the program keeps for a byte that is no character, in a wide string.
      {{"wide, a lone low surrogate", "", "\uFFFD", false, kUtf16},
       format::Value::WideString(std::string("\x85\xDC", 2))},
      {{"UTF-8", "", "Zoë", true, kUtf8}, format::Value::Utf8String("Zo\xC3\xAB")},
      {{"UTF-8, overlong", "", "\uFFFD\uFFFD", false, kUtf8},
       format::Value::Utf8String("\xC0\xAF")},
  };
  for (const StreamCase& s : cases) Check(s.c, StreamText(s.value));
}

TEST(Encoding, PrintableAndNames) {
  const struct {
    std::string text, printable;
    bool clean;
  } cases[] = {
      {"", "", true},
      {"aあ😀\uFFFD", "aあ😀\uFFFD", true},
      {"a\xED\xB2\x82", "a\uFFFD", false},  // a kept byte
      {"\xED\xA0\x80!", "\uFFFD!", false},  // a lone surrogate
      {"\xFF\xC3", "\uFFFD\uFFFD", false},  // not UTF-8 (a POSIX file name)
  };
  for (const auto& c : cases) {
    Utf8Text out = Printable(c.text);
    EXPECT_EQ(HexBytes(out.text), HexBytes(c.printable)) << HexBytes(c.text);
    EXPECT_EQ(out.clean, c.clean) << HexBytes(c.text);
  }
  EXPECT_EQ(NameText("TLabel").text, "TLabel");
  EXPECT_EQ(NameText("\x83\x81").text, "メ");
  EXPECT_EQ(HexBytes(std::string("\x00\x82\xA0\xFF", 4)), "0082A0FF");
}

}  // namespace
}  // namespace tavlo::notes
