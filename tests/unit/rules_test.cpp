// The pure rules of the note store as tables: flags, placement, note-file
// lines, conversions and line lists.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/errors.h"
#include "format/file_switch.h"
#include "format/line_list.h"
#include "format/note_flags.h"
#include "format/note_lines.h"
#include "format/note_record.h"
#include "format/note_text.h"
#include "os/file_system.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::format {
namespace {

// One row for each field of the flags word: the bits it owns, the largest value those bits hold,
// and its setter and getter as plain function pointers, so that one loop can drive them all.
struct FlagField {
  const char* name;
  std::uint32_t mask;
  void (*set)(NoteFlags&, unsigned);
  unsigned (*get)(const NoteFlags&);
  unsigned max;
};

// The masks do not overlap, and two bits below the highest field, 0x10 and 0x800, belong to none
// of them. The lambdas capture nothing, which is what lets them become function pointers. Where a
// getter gives a bool, the "-> unsigned" is needed, since a lambda returning bool does not convert
// to the pointer type of `get`.
const FlagField kFields[] = {
    {"auto-launch", 0x1, [](NoteFlags& f, unsigned v) { f.SetAutoLaunch(v); },
     [](const NoteFlags& f) -> unsigned { return f.AutoLaunch(); }, 1},
    {"argument mode", 0xE, [](NoteFlags& f, unsigned v) { f.SetArgumentMode(v); },
     [](const NoteFlags& f) { return f.ArgumentMode(); }, 7},
    {"timer action", 0xE0, [](NoteFlags& f, unsigned v) { f.SetTimerAction(v); },
     [](const NoteFlags& f) { return f.TimerAction(); }, 7},
    {"repeat kind", 0x700, [](NoteFlags& f, unsigned v) { f.SetRepeatKind(v); },
     [](const NoteFlags& f) { return f.RepeatKind(); }, 7},
    {"repeat weekday", 0x7000, [](NoteFlags& f, unsigned v) { f.SetRepeatWeekday(v); },
     [](const NoteFlags& f) { return f.RepeatWeekday(); }, 7},
    {"button mode", 0x8000, [](NoteFlags& f, unsigned v) { f.SetButtonMode(v); },
     [](const NoteFlags& f) -> unsigned { return f.ButtonMode(); }, 1},
    {"layer", 0x70000, [](NoteFlags& f, unsigned v) { f.SetLayer(v); },
     [](const NoteFlags& f) { return f.Layer(); }, 7},
    {"hidden", 0x80000, [](NoteFlags& f, unsigned v) { f.SetHidden(v); },
     [](const NoteFlags& f) -> unsigned { return f.Hidden(); }, 1},
};

TEST(NoteFlags, EachFieldChangesOnlyItsOwnBits) {
  for (const FlagField& field : kFields) {
    // Starting from zero alone would not notice a setter that only ORs its value in; the full word
    // and the mixed one do. Argument mode 2 set on 0xFFFFFFFF has to clear two bits and gives
    // 0xFFFFFFF5.
    for (std::uint32_t start : {0u, 0xFFFFFFFFu, 0xA5A5A5A5u}) {
      for (unsigned value = 0; value <= field.max; ++value) {
        NoteFlags flags(start);
        field.set(flags, value);
        EXPECT_EQ(field.get(flags), value) << field.name;
        // With the field's own bits masked out on both sides, what is left must equal the start
        // word. That covers the neighbouring fields as well as the bits no row names.
        EXPECT_EQ(flags.Word() & ~field.mask, start & ~field.mask) << field.name << " " << value;
      }
    }
  }
}

// A note file holds the word as a signed decimal, so a word with its top bit set is written as a
// negative number and must come back with the same 32 bits.
TEST(NoteFlags, SignedWordRoundTripsEveryBit) {
  for (std::int32_t value : {0, 1, -1, INT32_MIN, INT32_MAX, 131072, -2147000000}) {
    EXPECT_EQ(NoteFlags::FromSigned(value).Signed(), value);
  }
  // -1 is the word with every bit set, so the three layer bits read 7.
  NoteFlags flags = NoteFlags::FromSigned(-1);
  EXPECT_EQ(flags.Layer(), 7u);
  EXPECT_TRUE(flags.HasTimer());
}

// Note 0 is centred by halving the difference: (1024 - 177) / 2 = 423 and (768 - 33) / 2 = 367.
// Halving each size first would give 512 - 88 = 424. The last digit of the number then moves both
// edges by 10 a step, and each full ten moves only the left edge, by 20. For 23 that is 423 + 2 *
// 20 + 3 * 10 = 493 and 367 + 3 * 10 = 397.
TEST(NewNotePlacement, FansOutByTheLastNoteNumber) {
  struct Case {
    int last, left, top;
  } cases[] = {{0, 423, 367}, {1, 433, 377}, {9, 513, 457}, {10, 443, 367},
               {11, 453, 377}, {20, 463, 367}, {23, 493, 397}};
  Font font;
  for (const Case& c : cases) {
    NewNoteInput in{1024, 768, 177, 33, c.last, 0, 0, &font, 8454143};
    NoteRecord record;
    // The record starts out used, to show what the defaults replace: the text is dropped, while
    // SkipSave keeps the caller's value.
    record.SkipSave = 5;
    record.Text = "left over";
    FillNewNoteDefaults(in, record);
    EXPECT_EQ(record.Left, c.left) << c.last;
    EXPECT_EQ(record.Top, c.top) << c.last;
    EXPECT_EQ(record.Width, 177);
    EXPECT_EQ(record.Height, 33);
    EXPECT_EQ(record.SkipSave, 5);
    EXPECT_FALSE(record.Text);
    EXPECT_EQ(record.IconWidth, 32);
    EXPECT_EQ(record.Color, 8454143);
    EXPECT_EQ(record.Font, &font);
  }
}

TEST(NewNotePlacement, TakesButtonModeAndLayerFromTheirLowestBits) {
  NoteRecord record;
  // Button mode 3 keeps only its lowest bit, 1. Layer 13 is 1101 in binary and keeps its lowest
  // three bits, 101, which is 5. Together they make 0x50000 + 0x8000 = 0x58000, with no other flag
  // set.
  NewNoteInput in{1024, 768, 177, 33, 0, 3, 13, nullptr, 0};
  FillNewNoteDefaults(in, record);
  EXPECT_TRUE(record.Flags.ButtonMode());
  EXPECT_EQ(record.Flags.Layer(), 5u);
  EXPECT_EQ(record.Flags.Word(), 0x58000u);
  // Odd halves truncate toward zero.
  NewNoteInput odd{1023, 767, 178, 34, 0, 0, 0, nullptr, 0};
  // (1023 - 178) / 2 is 422.5 and (767 - 34) / 2 is 366.5; both lose their half.
  FillNewNoteDefaults(odd, record);
  EXPECT_EQ(record.Left, 422);
  EXPECT_EQ(record.Top, 366);
}

// The order of the lines is the file's format: left, width, top, height, flags, timer, colour,
// file name, external name, icon width, icon height. Width comes before top, unlike the order in
// which the fields are set here. A name that is not set is written as a single space, so that its
// line still stands.
TEST(NoteLines, RecordBecomesElevenLinesAndIsConsumed) {
  NoteRecord record;
  record.Left = 423;
  record.Top = 367;
  record.Width = 177;
  record.Height = 33;
  // Layer 2 sits at bit 16, so the flags line reads 2 * 65536 = 131072.
  record.Flags.SetLayer(2);
  record.Color = 8454143;
  record.Text = "text";
  record.FileName = " ";
  record.IconWidth = 32;
  record.IconHeight = 32;
  LineList lines = RecordToLines(record);
  std::vector<std::string> expected = {"423", "177", "367", "33", "131072", "0",
                                       "8454143", " ", " ", "32", "32"};
  EXPECT_EQ(lines.Lines(), expected);
  // The conversion takes the strings out of the record, even the text, which is none of the eleven
  // lines. A caller that still needs them must copy them first.
  EXPECT_FALSE(record.Text || record.FileName || record.ExternalName);

  // Half past twelve is 12.5 / 24 = 0.52083333... of a day. The line keeps fifteen significant
  // digits, five of them before the point.
  record.TimerAt = EncodeDateTime({2000, 1, 14, 12, 30});
  // A colour with its top bit set is written as a signed number: 0x80000005 - 2^32 = -2147483643.
  record.Color = static_cast<TColor>(0x80000005);
  record.FileName = "C:\\Tools\\メモ帳.exe";
  record.ExternalName = "key1";
  lines = RecordToLines(record);
  EXPECT_EQ(lines.Get(5), "36539.5208333333");
  EXPECT_EQ(lines.Get(6), "-2147483643");
  EXPECT_EQ(lines.Get(7), "C:\\Tools\\メモ帳.exe");
  EXPECT_EQ(lines.Get(8), "key1");
}

// The result is the number of lines taken, so 11 means a whole record and anything less tells
// where reading ended. A list that is too short ends it just as a line that does not convert does.
TEST(NoteLines, ReadingStopsAtTheFirstBadLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int taken;
  } cases[] = {
      {"complete", {"1", "2", "3", "4", "-1", "36539.5", "255", "a.exe", "k", "40", "50"}, 11},
      {"bad timer", {"1", "2", "3", "4", "5", "soon", "255", "a.exe", "k", "40", "50"}, 5},
      {"short", {"1", "2", "3"}, 3},
      {"not a number first", {"x"}, 0},
      {"trailing blank in a number", {"1 ", "2"}, 0},
  };
  for (const Case& c : cases) {
    LineList lines;
    for (const auto& l : c.lines) lines.Append(l);
    NoteRecord record;
    // Colour and icon width come after the point where each incomplete row ends, so these marker
    // values show whether anything later was written.
    record.Color = 77;
    record.IconWidth = 99;
    EXPECT_EQ(LinesToRecord(lines, record), c.taken) << c.name;
    if (c.taken == 11) {
      EXPECT_EQ(record.Left, 1);
      EXPECT_EQ(record.Width, 2);
      EXPECT_EQ(record.Top, 3);
      EXPECT_EQ(record.Height, 4);
      EXPECT_EQ(record.Flags.Signed(), -1);
      EXPECT_DOUBLE_EQ(record.TimerAt, 36539.5);
      EXPECT_EQ(*record.FileName, "a.exe");
      EXPECT_EQ(*record.ExternalName, "k");
      EXPECT_EQ(record.IconHeight, 50);
    } else {
      EXPECT_EQ(record.Color, 77) << c.name;  // untouched after the bad line
      EXPECT_EQ(record.IconWidth, 99) << c.name;
    }
  }
}

// The eighth line is a single space and leaves the file name without a value; the ninth is empty
// and gives an external name that is present but has no characters. Merging the two cases would
// change what a file means when it is read back.
TEST(NoteLines, SingleSpaceMeansNoneButAnEmptyLineIsAText) {
  LineList lines = LineList::Parse("1\r\n2\r\n3\r\n4\r\n0\r\n0\r\n0\r\n \r\n\r\n32\r\n32\r\n");
  NoteRecord record;
  ASSERT_EQ(LinesToRecord(lines, record), 11);
  EXPECT_FALSE(record.FileName);
  ASSERT_TRUE(record.ExternalName);
  EXPECT_EQ(*record.ExternalName, "");
}

// The limit is on the size once committed, where a piece without a line end gains one. "abcd" with
// a limit of 4 is therefore cut after three characters. Cuts fall at line ends where possible;
// only a line too long for a piece of its own is broken inside. An empty text still gives one
// piece, an empty one. The pieces joined together are the text again.
TEST(NoteText, ATextIsSharedOutInPiecesThatEachCommitWithinTheLimit) {
  struct Case {
    const char* text;
    size_t limit;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", 4, {""}},
      {"abc\n", 4, {"abc\n"}},
      {"abc", 4, {"abc"}},        // its LF still fits
      {"abcd", 4, {"abc", "d"}},  // it would not
      {"ab\ncd\nef\n", 6, {"ab\ncd\n", "ef\n"}},
      {"a\nbcdefgh\ni\n", 4, {"a\n", "bcd", "efg", "h\ni\n"}},
      // Never between the bytes of one character; one that begins in reach
      // goes whole into the next piece.
      {"x日本\n", 4, {"x", "日", "本\n"}},
      {"日本語\n", 7, {"日本", "語\n"}},
      // Bytes that begin no character: cut where the room ends.
      {"\x80\x80\x80\x80\n", 3, {"\x80\x80", "\x80\x80\n"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces = SplitToFit(c.text, c.limit);
    EXPECT_EQ(pieces, c.pieces) << c.text << " in " << c.limit;
    // The limit is checked through CommittedSize and not through the piece's length, which would
    // miss the added line end.
    for (const std::string& piece : pieces)
      EXPECT_LE(CommittedSize(piece), c.limit) << c.text << ": " << piece;
  }
}

// Blanks are skipped before a number but refused after it. Decimal input must fit the signed
// range, whereas hexadecimal input fills the 32 bits, so "$FFFFFFFF" is -1 although "2147483648"
// is an error.
TEST(Conversions, StrToIntAcceptsWhatTheFilesHold) {
  struct Case {
    const char* text;
    std::int32_t value;
  } good[] = {{"0", 0},           {"-12", -12},         {"+7", 7},
              {"  42", 42},       {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
              {"$FF", 255},       {"0x10", 16},         {"$FFFFFFFF", -1}};
  for (const Case& c : good) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  for (const char* bad : {"", " ", "-", "12 ", "1.5", "2147483648", "-2147483649", "abc", "$", "１２"})
    EXPECT_THROW(StrToInt(bad), ConvertError) << bad;
  // That "abc" throws is settled by the loop above; here the exact wording counts, with the
  // refused text quoted in it.
  try {
    StrToInt("abc");
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' は整数ではありません");
  }
}

// Full-width signs from "！" to "～" lie at a fixed distance, 0xFEE0, from their ASCII forms: "２" is
// U+FF12 and becomes 0x32. The ideographic space, the minus sign and the long vowel mark lie
// outside that range and need rules of their own. The long vowel mark becomes "-" only when a
// digit of either width follows, since elsewhere it is part of a word.
TEST(Conversions, NumbersAndDatesTypedWithTheImeOnFoldToAscii) {
  struct Case {
    const char* typed;
    const char* folded;
  } cases[] = {
      {"２５０", "250"},
      {"２０２７／１／３　１０：３０", "2027/1/3 10:30"},
      {"－５", "-5"},  // the full-width hyphen-minus is of the range
      {"ー５", "-5"},  // the long vowel mark, where the IME puts it for "-"
      {"−５", "-5"},   // the minus sign
      {"ー5", "-5"},
      {"ー", "ー"},  // not before a digit: a character like any other
      {"ーa", "ーa"},
      {"５ー", "5ー"},
      {"＋７", "+7"},
      {"！～", "!~"},    // the first and last of the range
      {"｟￥", "｟￥"},  // just past it, and a full-width sign outside it
      {"12a", "12a"},
      {"", ""},
      {"\xFF１",
       "\xFF"
       "1"},  // a malformed byte stays as it was
  };
  for (const Case& c : cases) EXPECT_EQ(FoldTypedDigits(c.typed), c.folded) << c.typed;

  // Returns the message of the conversion error, or "no error" when nothing is thrown, so that a
  // conversion that wrongly succeeds shows up as a mismatch.
  auto message = [](const auto& convert) {
    try {
      convert();
    } catch (const ConvertError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(StrToIntTyped("２５０"), 250);
  // The leading ideographic space folds to a blank, which the number reader skips, and the long
  // vowel mark before a digit folds to the sign.
  EXPECT_EQ(StrToIntTyped("　ー１２"), -12);
  EXPECT_DOUBLE_EQ(StrToDateTimeTyped("２０２７／１／３　１０：３０"),
                   EncodeDateTime({2027, 1, 3, 10, 30, 0}));
  // The message names the text as the user typed it.
  EXPECT_EQ(message([] { StrToIntTyped("１２ａ"); }), "'１２ａ' は整数ではありません");
  EXPECT_EQ(message([] { StrToDateTimeTyped("２０２７／１３／３"); }),
            "'２０２７／１３／３' は日付または時刻ではありません");
  // The files' readers take no full-width digits: a file holds what was written.
  EXPECT_THROW(StrToInt("２５０"), ConvertError);
  EXPECT_THROW(StrToDateTime("２０２７／１／３"), ConvertError);
}

// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 prints as "0.3". A whole number of
// fifteen digits is still written out, while one of sixteen is rounded and takes an exponent,
// written without a plus sign or leading zeros.
TEST(Conversions, FloatTextUsesFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, "0"},
               {36539.52083333333, "36539.5208333333"},
               {45000.75, "45000.75"},
               {-1.5, "-1.5"},
               {1e20, "1E20"},
               {1.5e-6, "1.5E-6"},
               {0.0001, "0.0001"},
               {123456789012345.0, "123456789012345"},
               {1234567890123456.0, "1.23456789012346E15"},
               {0.1 + 0.2, "0.3"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.value), c.text);
    // Digits past the fifteenth are lost in the text, so the way back is compared with a tolerance
    // relative to the value. For 0 that tolerance is 0, and the result must be exact.
    EXPECT_NEAR(StrToFloat(c.text), c.value, std::abs(c.value) * 1e-14);
  }
  for (const char* bad : {"", "x", "1.2.3", "1e", "nan", "inf", "1,5"})
    EXPECT_THROW(StrToFloat(bad), ConvertError) << bad;
  // Blanks are allowed on both sides here, unlike in StrToInt, which refuses a trailing one.
  EXPECT_DOUBLE_EQ(StrToFloat(" 2.5 "), 2.5);
}

TEST(Conversions, PathPartsOfNamesInAnyScript) {
  // No byte of a UTF-8 sequence is an ASCII separator or dot.
  struct Case {
    std::string path, folder, name, ext;
  } cases[] = {
      {"C:\\Tools\\app.exe", "C:\\Tools\\", "app.exe", ".exe"},
      {"C:\\表\\a表.txt", "C:\\表\\", "a表.txt", ".txt"},
      {"C:\\Users\\Zoë\\Tavlo 报告–😀\\tavlo.exe", "C:\\Users\\Zoë\\Tavlo 报告–😀\\", "tavlo.exe",
       ".exe"},
      {"C:\\表", "C:\\", "表", ""},
      {"D:\\レシピ 😀.txt", "D:\\", "レシピ 😀.txt", ".txt"},
      {"C:app", "C:", "app", ""},
      {"noext", "", "noext", ""},
      {"/tmp/x.tar.gz", "/tmp/", "x.tar.gz", ".gz"},
  };
  for (const Case& c : cases) {
    // Folder and name split the path without losing a character: the folder keeps its closing
    // separator, or the drive's colon in "C:app". The extension starts at the name's last dot and
    // includes it, so "x.tar.gz" gives ".gz".
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
  }
  // Only ASCII letters change; "é" keeps its case.
  EXPECT_EQ(UpperCase("abc表éx"), "ABC表éX");
  EXPECT_EQ(Trim("\t x \r\n"), "x");
}

// A pattern has to cover the whole name. "?" stands for one character however many bytes it takes,
// so the four-byte "😀" counts once, and "*" stands for any number, even none. In "Label*?.dat" the
// star must leave one character for the "?".
TEST(FilePatterns, WildcardsMatchWholeCharacters) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"Label1.dat", "Label*.dat", true},
      {"label12.DAT", "Label*.dat", true},
      {"Label1.dat.new", "Label*.dat", false},
      {"Label表.dat", "Label?.dat", true},
      {"Label😀.dat", "Label?.dat", true},
      {"Label😀😀.dat", "Label?.dat", false},
      {"Label😀😀.dat", "Label??.dat", true},
      {"Label表1.dat", "Label*?.dat", true},
      {"~Label表.dat.tmp", "~Label*.tmp", true},
      {"Zoë.dat", "ZOË.dat", false},  // only ASCII letters fold
      // A literal start and one star: the start in any ASCII case, then anything.
      {"label7.dat", "Label*", true},
      {"Label", "Label*", true},
      {"Labe", "Label*", false},
      {"Lapel1.dat", "Label*", false},
      {"Label表\xff", "Label*", true},
      {"ZOË.dat", "Zoë*", false},
      {"x", "*", true},
      {"", "*", true},
      // A final '?' takes one character, never the rest.
      {"Label1", "Label?", true},
      {"Label12", "Label?", false},
      {"Label", "Label?", false},
      // No wildcard: the whole name, in any ASCII case.
      {"TAVLO.jnl", "tavlo.jnl", true},
      {"tavlo.jnl.tmp", "tavlo.jnl", false},
      {"tavlo.jn", "tavlo.jnl", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

TEST(FilePatterns, TheListingKeepsTheShiftJisOrder) {
  // In Shift-JIS "１" (82 50) comes before "あ" (82 A0), in UTF-8 after it
  // (EF BC 91, E3 81 82): notes load in the order they always did.
  std::vector<std::string> names = {"Labelあ.dat", "Label😀.dat", "Label１.dat", "label2.dat",
                                    "LABEL10.dat", "Label?.dat", "Labelé.dat"};
  // Case is ignored and digits compare as characters, so "LABEL10" comes before "label2". "é" and
  // "😀", which Shift-JIS lacks, sort next to "?", after the digits and before the two-byte
  // characters.
  os::SortListing(names);
  const std::vector<std::string> expected = {"LABEL10.dat", "label2.dat", "Label?.dat",
                                             "Labelé.dat",  "Label😀.dat", "Label１.dat",
                                             "Labelあ.dat"};
  EXPECT_EQ(names, expected);
}

TEST(DateTime, EncodesAndDecodesWallClockDays) {
  // Days count from 1899/12/30, which makes 1900/01/01 day 2; the time of day is the fraction, so
  // noon adds 0.5.
  EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 30}), 0);
  EXPECT_DOUBLE_EQ(EncodeDateTime({1900, 1, 1}), 2);
  EXPECT_DOUBLE_EQ(EncodeDateTime({2000, 1, 14, 12}), 36539.5);
  // The last millisecond of a leap day is the hard case: a fraction rounded down would give 998,
  // and one rounded up too far would land in March.
  DateTimeParts p = DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 59, 999}));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.millisecond, 999);
}

// A two-digit year is taken into the 2000s, and a time without a date falls on day 0, 1899/12/30.
// Parts left out of a row are zero, so a date alone means midnight.
TEST(DateTime, TextInTheJapaneseLocaleFormConverts) {
  struct Case {
    const char* text;
    DateTimeParts parts;
  } good[] = {
      {"2003/04/05 6:07:08", {2003, 4, 5, 6, 7, 8}},
      {"2003/04/05 6:07", {2003, 4, 5, 6, 7, 0}},
      {"2003/4/5 06:07:08", {2003, 4, 5, 6, 7, 8}},
      {" 2003/04/05  23:59:59 ", {2003, 4, 5, 23, 59, 59}},
      {"2004/02/29", {2004, 2, 29}},
      {"2000/02/29 0:00", {2000, 2, 29}},
      {"03/04/05 6:07", {2003, 4, 5, 6, 7, 0}},
      {"6:07:08", {1899, 12, 30, 6, 7, 8}},
  };
  for (const Case& c : good)
    EXPECT_DOUBLE_EQ(StrToDateTime(c.text), EncodeDateTime(c.parts)) << c.text;
  // The refused texts include days the calendar lacks: 1900 was no leap year, although 2000 was. A
  // time needs at least hours and minutes, and a blank must part it from the date.
  for (const char* bad :
       {"", " ", "6", "2003/04", "2003-04-05", "2003/04/05 6", "2003/04/056:07", "20030/04/05",
        "0000/01/01", "2003/13/05", "2003/04/31", "2003/02/29", "1900/02/29", "2003/04/05 24:00",
        "2003/04/05 6:60", "2003/04/05 6:07:60", "2003/04/05 6:07:08:09", "2003/04/05 6:07 PM",
        "2003/04/05 ６:07"})
    EXPECT_THROW(StrToDateTime(bad), ConvertError) << bad;
  try {
    StrToDateTime("2003/13/05");
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'2003/13/05' は日付または時刻ではありません");
  }
}

TEST(LegacyLines, OnlyTheBlockOfTheNumberIsRead) {
  LineList settings;
  for (int i = 0; i < 40; ++i) settings.Append(IntToStr(1000 + i));
  settings.Replace(21, "2003/04/05 6:07");
  NoteRecord record;
  LegacyLinesToRecord(settings, 2, record);
  EXPECT_EQ(record.Left, 1015);
  EXPECT_EQ(record.Top, 1016);
  EXPECT_EQ(record.Width, 1017);
  EXPECT_EQ(record.Height, 1018);
  EXPECT_EQ(record.FileName, "1019");
  EXPECT_EQ(record.Flags.Signed(), 1020);  // 0x3FC: timer action 7
  EXPECT_DOUBLE_EQ(record.TimerAt, EncodeDateTime({2003, 4, 5, 6, 7}));
  EXPECT_EQ(record.IconWidth, 32);
  // A timer needs its date; blank flags need none.
  settings.Replace(21, "1021");
  // "1021" is no date, and with the timer flags still set that fails the whole call.
  EXPECT_THROW(LegacyLinesToRecord(settings, 2, record), ConvertError);
  settings.Replace(20, "  ");
  // Blank flags count as 0, and the timer line is then not converted: it still holds "1021", yet
  // nothing is thrown. The due time left in the record by the first call is reset to 0.
  LegacyLinesToRecord(settings, 2, record);
  EXPECT_EQ(record.Flags.Signed(), 0);
  EXPECT_EQ(record.TimerAt, 0);
  // Numbers whose block lies before the first line or far past the last.
  for (std::int64_t number : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{INT32_MAX}})
    EXPECT_THROW(LegacyLinesToRecord(settings, number, record), ConvertError) << number;
}

TEST(FileSwitch, TheJournalReadsBackOnlyWhole) {
  // "表" is 95 5C in Shift-JIS: its trail byte is a backslash, yet the name is
  // a plain one. A name Shift-JIS cannot hold takes the UTF-8 line form.
  FileSwitch change{{"Label10.dat", "Label10.da2", "Label 3.dat", "Label表.dat", "Label😀.da2"},
                    {"Label2.da2", "Label2.dat", "tavlo.xxx"}};
  // Names of both encodings go into one text, since the encoding is chosen line by line. The cuts
  // tried at the end each drop at least three bytes; a text short of only its last two is not
  // asked about.
  std::string text = JournalText(change);
  EXPECT_NE(text.find("remove Label\x95\x5C.dat\r\n"), std::string::npos);
  // The UTF-8 mark stands before the whole line, ahead of the word "remove", and not before the
  // name.
  EXPECT_NE(text.find("\xEF\xBB\xBFremove Label😀.da2\r\n"), std::string::npos);
  std::optional<FileSwitch> back = ParseJournal(text);
  ASSERT_TRUE(back);
  // Both lists come back in the order they were given, with the removed and the replaced names
  // kept apart.
  EXPECT_EQ(back->removed, change.removed);
  EXPECT_EQ(back->replaced, change.replaced);
  // A journal cut anywhere before its end mark is not taken.
  for (size_t length = 0; length + 2 < text.size(); ++length)
    EXPECT_FALSE(ParseJournal(text.substr(0, length))) << length;
}

// A CR LF pair is one line end, not two, while an empty line between two ends is kept. The last
// line counts even without an end, and gains one when written.
TEST(LineList, SplitsAtAnyLineEndAndWritesCrLf) {
  LineList lines = LineList::Parse("a\r\nb\nc\rd\r\n\r\ne");
  std::vector<std::string> expected = {"a", "b", "c", "d", "", "e"};
  EXPECT_EQ(lines.Lines(), expected);
  // An index past the end is harmless: reading gives an empty text and replacing does nothing, so
  // the count stays at 6.
  EXPECT_EQ(lines.Get(99), "");
  lines.Replace(99, "x");
  EXPECT_EQ(lines.Count(), 6u);
  EXPECT_EQ(lines.Serialize(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  EXPECT_EQ(LineList::Parse("").Count(), 0u);
  // The final line end closes the line and does not open another, empty one.
  EXPECT_EQ(LineList::Parse("x\r\n").Count(), 1u);
}

TEST(LineList, LinesAreShiftJisOnDiskAndUtf8WhenShiftJisCannotHoldThem) {
  LineList lines;
  for (const char* line : {"130", "階層１", "Zoë 😀", "", " ", "C:\\報告書–最終.docx"})
    lines.Append(line);
  // ASCII lines have the same bytes in both encodings and take no mark. "é", "😀" and the dash "–"
  // have no Shift-JIS code, so a single such character turns its whole line to UTF-8.
  const std::string bytes = lines.Serialize();
  EXPECT_EQ(bytes, "130\r\n\x8A\x4B\x91\x77\x82\x50\r\n\xEF\xBB\xBFZoë 😀\r\n\r\n \r\n" +
                       test::kUtf8Mark + "C:\\報告書–最終.docx\r\n");
  EXPECT_EQ(LineList::Parse(bytes).Lines(), lines.Lines());
  // The lines as stored, for a reader that shows bytes.
  const std::vector<std::string_view> stored = LineList::StoredLines(bytes);
  // The views own no bytes, so `bytes` must outlive them. The count is asserted first because the
  // lines below index into the list.
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(stored[1], "\x8A\x4B\x91\x77\x82\x50");
  // Unlike Parse, which drops the mark and converts to UTF-8, the stored form keeps it.
  EXPECT_EQ(stored[2], "\xEF\xBB\xBFZoë 😀");
}

}  // namespace
}  // namespace tavlo::format
