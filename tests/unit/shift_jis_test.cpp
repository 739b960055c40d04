// The Shift-JIS edge as tables: code page 932 as the files keep it, read into
// the program's UTF-8 and written back byte for byte; what Shift-JIS cannot
// hold; the rules that count Shift-JIS bytes; the line form for the rest; and
// UTF-8 against UTF-16, the form of Windows and of the stream's wide strings.
#include "base/shift_jis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf.h"
#include "support/shift_jis_bytes.h"

namespace tavlo {
namespace {

using test::kUtf8Mark;

// Bytes as hex pairs in failure messages, so that a wrong byte shows.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

std::string HexOf(const std::optional<std::string>& bytes) {
  return bytes ? Hex(*bytes) : std::string("nullopt");
}

// The lone surrogate the converter keeps for a byte that is no character.
std::string Kept(unsigned char byte) {
  std::string out;
  AppendUtf8(out, 0xDC00 + byte);
  return out;
}

TEST(ShiftJis, EveryClassOfCharacterRoundTrips) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII, backslash and tilde stay themselves", "C:\\a~ 0x7F\x7F", "C:\\a~ 0x7F\x7F"},
      {"NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"half-width katakana", "\xB1\xDF\xA1\xDF", "ｱﾟ｡ﾟ"},
      {"hiragana", "\x82\xA0\x82\xF1", "あん"},
      {"kanji with a 0x5C trail byte", "\x95\x5C\x8E\xA6", "表示"},
      {"wave dash and full-width tilde of the Windows table", "\x81\x60", "～"},
      {"ideographic space", "\x81\x40", "\u3000"},
      {"NEC row 13", "\x87\x40\x87\x54\x87\x8A", "①Ⅰ㈱"},
      {"IBM extensions", "\xFA\x40\xFA\x5C\xFC\x4B", "ⅰ纊黑"},
      {"user-defined area, first and last", "\xF0\x40\xF9\xFC", "\uE000\uE757"},
      {"single 0x80", "\x80", "\u0080"},
      {"single 0xA0", "\xA0", "\uF8F0"},
      {"singles 0xFD-0xFF", "\xFD\xFE\xFF", "\uF8F1\uF8F2\uF8F3"},
      {"mixed, with line ends", "\x83\x81\x83\x82\r\nA\xB1", "メモ\r\nAｱ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShiftJisToUtf8(c.bytes), c.utf8);
    EXPECT_FALSE(HasUndecodableBytes(c.utf8));
    EXPECT_EQ(HexOf(Utf8ToShiftJis(c.utf8)), Hex(c.bytes));
    EXPECT_EQ(Hex(Utf8ToShiftJisLossy(c.utf8)), Hex(c.bytes));
    EXPECT_EQ(ShiftJisLength(c.utf8), c.bytes.size());
  }
}

// Every character of the table: it reads, and what is written for it reads
// back as the same character. The bytes themselves come back unchanged except
// where the code page holds a character twice (NEC row 13, NEC's copies of
// IBM's extensions, IBM's extensions), since Windows writes one form of each.
TEST(ShiftJis, EveryPairOfTheTableReadsAndWritesBack) {
  int characters = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = ShiftJisToUtf8(bytes);
      if (HasUndecodableBytes(utf8)) continue;  // no character: see UndecodableBytesAreKept
      ++characters;
      const std::optional<std::string> written = Utf8ToShiftJis(utf8);
      ASSERT_TRUE(written) << Hex(bytes);
      EXPECT_EQ(ShiftJisToUtf8(*written), utf8) << Hex(bytes);
      const bool duplicate = lead == 0x87 || lead == 0xED || lead == 0xEE || lead == 0xFA;
      if (!duplicate) {
        EXPECT_EQ(Hex(*written), Hex(bytes));
      }
    }
  }
  // JIS X 0208, NEC row 13, the IBM extensions twice and the user-defined area.
  EXPECT_EQ(characters, 6879 + 83 + 374 + 388 + 1880);
}

TEST(ShiftJis, TextsShiftJisCannotHold) {
  struct Case {
    const char* text;
    const char* lossy;  // '?' for each character that has no form
  } cases[] = {
      {"Café €5 ✓ 한국어 简体", "Caf? ?5 ? ??? ?\x91\xCC"},
      {"😀", "?"},
      {"レシピ 😀.txt", "\x83\x8C\x83\x56\x83\x73 ?.txt"},
      {"報告書–最終.docx", "\x95\xF1\x8D\x90\x8F\x91?\x8D\xC5\x8F\x49.docx"},
      {"Menü.pdf", "Men?.pdf"},
      {"¬ (U+00AC, not the full-width ￢)", "? (U+00AC, not the full-width \x81\xCA)"},
      {"\uFFFD", "?"},
      {"lone high surrogate \xED\xA0\x80", "lone high surrogate ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8ToShiftJis(c.text), std::nullopt);
    EXPECT_EQ(Hex(Utf8ToShiftJisLossy(c.text)), Hex(c.lossy));
    EXPECT_EQ(ShiftJisLength(c.text), std::string_view(c.lossy).size());
  }
}

TEST(ShiftJis, OfTwoFormsTheOneWindowsWritesIsWritten) {
  struct Case {
    const char* text;
    std::string written;
    std::vector<std::string> alsoRead;
  } cases[] = {
      {"≒", "\x81\xE0", {"\x87\x90"}},              // JIS X 0208 before NEC row 13
      {"∵", "\x81\xE6", {"\x87\x9A", "\xFA\x5B"}},  // and before IBM's extensions
      {"Ⅰ", "\x87\x54", {"\xFA\x4A"}},              // NEC row 13 before IBM's extensions
      {"纊", "\xFA\x5C", {"\xED\x40"}},             // IBM's own before NEC's copy
      {"ⅰ", "\xFA\x40", {"\xEE\xEF"}},
      {"￢", "\x81\xCA", {"\xEE\xF9", "\xFA\x54"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexOf(Utf8ToShiftJis(c.text)), Hex(c.written));
    EXPECT_EQ(ShiftJisToUtf8(c.written), c.text);
    for (const std::string& other : c.alsoRead) EXPECT_EQ(ShiftJisToUtf8(other), c.text);
  }
}

// A file made by another tool may hold the form Windows does not write: a
// text read so is written back with the bytes it was read from for as long
// as it is unchanged, and encoded afresh once changed.
TEST(ShiftJis, ATextReadInTheOtherFormKeepsItsBytesUntilItChanges) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"NEC row 13", "\x87\x90", "≒"},
      {"IBM's extension", "\xFA\x58", "㈱"},
      {"NEC's copy of IBM's extension", "\xED\x40", "纊"},
      {"among other characters", "C:\\\x83\x81\x83\x82\xEE\xEF x\x87\x9A", "C:\\メモⅰ x∵"},
      {"beside a kept byte", "\xFA\x54\x82", "￢\xED\xB2\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadForm form;
    const std::string text = ShiftJisToUtf8(c.bytes, form);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text, ShiftJisToUtf8(c.bytes));
    ASSERT_FALSE(form.Empty());
    EXPECT_NE(Hex(EncodeLine(text)), Hex(c.bytes));
    EXPECT_EQ(Hex(EncodeLine(text, form)), Hex(c.bytes));
    const std::string changed = text + "!";
    EXPECT_EQ(Hex(EncodeLine(changed, form)), Hex(EncodeLine(changed)));
  }
  // A form Windows writes keeps nothing.
  for (std::string bytes : {"", "abc", "\x81\xE0", "\x87\x54\xFA\x5C", "ab\x82", "\xB1\xDF"}) {
    ReadForm form;
    ShiftJisToUtf8(bytes, form);
    EXPECT_TRUE(form.Empty()) << Hex(bytes);
  }
}

// Of every pair of the table, exactly those Windows would write otherwise
// keep their bytes: 398 pairs, one form of each of the characters held twice.
TEST(ShiftJis, EveryPairWindowsWritesOtherwiseKeepsItsBytes) {
  int kept = 0;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      ReadForm form;
      const std::string text = ShiftJisToUtf8(bytes, form);
      if (HasUndecodableBytes(text)) continue;
      EXPECT_EQ(!form.Empty(), Utf8ToShiftJis(text) != bytes) << Hex(bytes);
      EXPECT_EQ(Hex(EncodeLine(text, form)), Hex(bytes));
      kept += !form.Empty();
    }
  }
  EXPECT_EQ(kept, 398);
}

// A line another writer kept in UTF-8 although Shift-JIS holds it, or with
// bytes UTF-8 does not read, is written back as it was until it changes.
TEST(ShiftJis, AUtf8LineThatWouldBeWrittenOtherwiseKeepsItsBytes) {
  struct Case {
    const char* what;
    std::string line;
    bool kept;
  } cases[] = {
      {"a text Shift-JIS holds", kUtf8Mark + "メモ", true},
      {"the mark alone", kUtf8Mark, true},
      {"a byte that is no UTF-8", kUtf8Mark + "Zo\xFF", true},
      {"as the program writes it", kUtf8Mark + "Zoë 😀", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadForm form;
    const std::string text = DecodeLine(c.line, form);
    EXPECT_EQ(text, DecodeLine(c.line));
    EXPECT_EQ(!form.Empty(), c.kept);
    EXPECT_EQ(Hex(EncodeLine(text, form)), Hex(c.line));
    EXPECT_EQ(Hex(EncodeLine(text + "x", form)), Hex(EncodeLine(text + "x")));
  }
}

TEST(ShiftJis, UndecodableBytesAreKeptAndWrittenBackAsTheyWere) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"lone lead byte at the end", "ab\x82", "ab" + Kept(0x82)},
      {"lead byte before a space", "\x81 X", Kept(0x81) + " X"},
      {"lead byte before an invalid trail 0x7F", "\x81\x7F", Kept(0x81) + "\x7F"},
      {"lead byte before a line end", "\x82\r\n", Kept(0x82) + "\r\n"},
      {"undefined pair 85 40", "\x85\x40", Kept(0x85) + "@"},
      {"undefined pair EF BB, then a katakana", "\xEF\xBB", Kept(0xEF) + "ｻ"},
      {"undefined lead byte of the IBM rows", "\xFC\xFC", Kept(0xFC) + Kept(0xFC)},
      {"between good characters", "\x82\xA0\x86\x40\x82\xA2", "あ" + Kept(0x86) + "@い"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShiftJisToUtf8(c.bytes), c.utf8);
    EXPECT_TRUE(HasUndecodableBytes(c.utf8));
    EXPECT_EQ(HexOf(Utf8ToShiftJis(c.utf8)), Hex(c.bytes));
    EXPECT_EQ(ShiftJisLength(c.utf8), c.bytes.size());
    // A file line holding them is written as Shift-JIS again, never in the UTF-8 form.
    EXPECT_EQ(Hex(EncodeLine(c.utf8)), Hex(c.bytes));
  }
}

// A kept byte stands for itself only where it was read: written beside other
// bytes it could make a character, or the mark of the UTF-8 line form. Such a
// text (from a wide string, or a UTF-8 line, never from Shift-JIS) is not
// written as Shift-JIS, so it too comes back exactly.
TEST(ShiftJis, AKeptByteThatWouldReadAsSomethingElseIsNotWrittenAsShiftJis) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a lead byte before a trail", Kept(0x82) + "O"},              // 82 4F is "０"
      {"two kept bytes that make a pair", Kept(0x82) + Kept(0xA0)},  // "あ"
      {"a byte that is a character alone", Kept(0xA1)},              // "｡"
      {"a byte that is a lead byte, last", "x" + Kept(0x95)},        // a lone lead byte: fine
      {"the line mark", Kept(0xEF) + "ｻｿ"},                          // EF BB BF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> sjis = Utf8ToShiftJis(c.text);
    if (sjis) {
      EXPECT_EQ(ShiftJisToUtf8(*sjis), c.text);
    }
    EXPECT_EQ(DecodeLine(EncodeLine(c.text)), c.text);
  }
  EXPECT_EQ(Utf8ToShiftJis(Kept(0x82) + "O"), std::nullopt);
  EXPECT_EQ(HexOf(Utf8ToShiftJis("x" + Kept(0x95))), "78 95");
  EXPECT_EQ(Hex(EncodeLine(Kept(0xEF) + "ｻｿ")), Hex(kUtf8Mark + Kept(0xEF) + "ｻｿ"));
}

TEST(ShiftJis, LeadBytes) {
  struct Case {
    unsigned byte;
    bool lead;
  } cases[] = {{0x00, false}, {0x40, false}, {0x5C, false}, {0x7F, false},
               {0x80, false}, {0x81, true},  {0x9F, true},  {0xA0, false},
               {0xA1, false}, {0xDF, false}, {0xE0, true},  {0xEF, true},
               {0xF0, true},  {0xFC, true},  {0xFD, false}, {0xFF, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsLeadByte(static_cast<unsigned char>(c.byte)), c.lead) << std::hex << c.byte;
}

// The rules that count Shift-JIS bytes (hidden-note entries, the launch
// button's hint) on texts that mix in characters Shift-JIS lacks: such a
// character counts as one byte and is kept or dropped whole; a cut through a
// double-byte character leaves its lead byte, shown as "・", or its trail byte.
TEST(ShiftJis, LengthHeadAndTailCountTheShiftJisForm) {
  struct Case {
    const char* text;
    size_t length;
    std::vector<std::pair<size_t, const char*>> heads, tails;
  } cases[] = {
      {"", 0, {{0, ""}, {5, ""}}, {{0, ""}, {5, ""}}},
      {"あいう",
       6,
       {{0, ""}, {1, "・"}, {2, "あ"}, {3, "あ・"}, {6, "あいう"}, {99, "あいう"}},
       {{0, "あいう"}, {1, "\uF8F0いう"}, {2, "いう"}, {3, "\uFF62う"}, {6, ""}, {99, ""}}},
      {"a😀あ",
       4,
       {{1, "a"}, {2, "a😀"}, {3, "a😀・"}, {4, "a😀あ"}},
       {{1, "😀あ"}, {2, "あ"}, {3, "\uF8F0"}, {4, ""}}},
      {"😀😀", 2, {{1, "😀"}, {2, "😀😀"}}, {{1, "😀"}}},
      {"Café €5", 7, {{3, "Caf"}, {4, "Café"}, {6, "Café €"}}, {{3, "é €5"}, {4, " €5"}}},
      {"ｱ한ｲ", 3, {{2, "ｱ한"}}, {{1, "한ｲ"}, {2, "ｲ"}}},
      {"ダブルクリックで😀.txt", 21, {{17, "ダブルクリックで😀"}}, {{16, "😀.txt"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShiftJisLength(c.text), c.length);
    for (const auto& [bytes, head] : c.heads) EXPECT_EQ(ShiftJisHead(c.text, bytes), head) << bytes;
    for (const auto& [bytes, tail] : c.tails) EXPECT_EQ(ShiftJisTail(c.text, bytes), tail) << bytes;
  }
}

// A cut kept as file bytes: a double-byte character cut in two leaves its
// lead byte as the byte it is, so the text cut is written as exactly the
// bytes before the cut.
TEST(ShiftJis, ACutKeepsTheLeadByteItLeaves) {
  struct Case {
    const char* text;
    size_t bytes;
    std::string cut;
  } cases[] = {
      {"あいう", 0, ""},
      {"あいう", 1, Kept(0x82)},
      {"あいう", 3, "あ" + Kept(0x82)},
      {"あいう", 4, "あい"},
      {"あいう", 99, "あいう"},
      {"a≒b", 2, "a" + Kept(0x81)},
      {"a😀ア", 3, "a😀" + Kept(0x83)},
      {"ｱ한ｲ", 2, "ｱ한"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.bytes));
    const std::string cut = ShiftJisCut(c.text, c.bytes);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(ShiftJisLength(cut), std::min(c.bytes, ShiftJisLength(c.text)));
    if (std::optional<std::string> whole = Utf8ToShiftJis(c.text)) {
      EXPECT_EQ(Hex(EncodeLine(cut)), Hex(whole->substr(0, c.bytes)));
    }
  }
}

TEST(ShiftJis, FileLinesTakeTheUtf8FormOnlyWhenShiftJisCannotHoldThem) {
  struct Case {
    const char* text;
    std::string line;
  } cases[] = {
      {"", ""},
      {"C:\\メモ\\予定.txt", "C:\\\x83\x81\x83\x82\\\x97\x5C\x92\xE8.txt"},
      {"C:\\Users\\Zoë\\Menü.pdf", kUtf8Mark + "C:\\Users\\Zoë\\Menü.pdf"},
      {"報告書–最終.docx", kUtf8Mark + "報告書–最終.docx"},
      {"레이어 😀", kUtf8Mark + "레이어 😀"},
      {" ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Hex(EncodeLine(c.text)), Hex(c.line));
    EXPECT_EQ(DecodeLine(c.line), c.text);
  }
}

TEST(ShiftJis, ADamagedUtf8LineKeepsWhatReads) {
  struct Case {
    const char* what;
    std::string line;
    std::string text;
  } cases[] = {
      {"the mark alone", kUtf8Mark, ""},
      {"a byte that is no UTF-8", kUtf8Mark + "a\xFF!", "a\uFFFD!"},
      {"a sequence cut short", kUtf8Mark + "Zo\xC3", "Zo\uFFFD"},
      {"a three-byte sequence cut short", kUtf8Mark + "\xE3\x81", "\uFFFD\uFFFD"},
      {"an overlong slash", kUtf8Mark + "\xC0\xAF", "\uFFFD\uFFFD"},
      {"a lone surrogate is kept", kUtf8Mark + "\xED\xA0\x80x", "\xED\xA0\x80x"},
      {"Shift-JIS after the mark", kUtf8Mark + "\x82\xA0", "\uFFFD\uFFFD"},
      {"the mark cut short is Shift-JIS", "\xEF\xBBx", Kept(0xEF) + "ｻx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(DecodeLine(c.line)), Hex(c.text));
  }
}

TEST(Utf, Utf8AndUtf16BothWays) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"empty", "", u""},
      {"ASCII and Japanese", "aあ\u3000", u"aあ\u3000"},
      {"a surrogate pair", "😀", u"\xD83D\xDE00"},
      {"the last code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"a lone high surrogate", "\xED\xA0\x80!", u"\xD800!"},
      {"a lone low surrogate", "\xED\xB2\x85", u"\xDC85"},
      {"a pair the wrong way round", "\xED\xB8\x80\xED\xA0\xBD", u"\xDE00\xD83D"},
      {"a high surrogate at the end", "x\xED\xA0\xBD", u"x\xD83D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Hex(Utf16ToUtf8(c.utf16)), Hex(c.utf8));
  }
}

TEST(Utf, MalformedUtf8IsReplacedByteByByteAndRefused) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a stray continuation byte", "a\x80!", u"a\xFFFD!"},
      {"a byte that never starts a sequence", "\xFF", u"\xFFFD"},
      {"an overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"a sequence cut short", "\xE3\x81", u"\xFFFD\xFFFD"},
      {"a lead byte before ASCII", "\xE3!", u"\xFFFD!"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_FALSE(IsValidUtf8(c.utf8));
  }
  for (const char* valid : {"", "plain", "aあ😀", "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"})
    EXPECT_TRUE(IsValidUtf8(valid)) << Hex(valid);
  // Outside input must be real UTF-8: an encoded surrogate is not.
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
}

TEST(Utf, HeadNeverCutsACharacter) {
  struct Case {
    const char* text;
    size_t maxBytes;
    const char* head;
  } cases[] = {{"aあ", 1, "a"}, {"aあ", 2, "a"}, {"aあ", 3, "a"}, {"aあ", 4, "aあ"},
               {"😀x", 3, ""},   {"😀x", 4, "😀"},  {"", 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(Utf8Head(c.text, c.maxBytes), c.head) << c.text;
}

}  // namespace
}  // namespace tavlo
