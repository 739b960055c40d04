#include "format/settings_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo::format {
namespace {

// A file's bytes: every line ended by CR LF, as the program writes them.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The Shift-JIS bytes of "階層" and of "１" ... "７", spelled out.
const std::string kKaisou = "\x8A\x4B\x91\x77";
std::string FullWidthDigit(int n) { return std::string("\x82") + static_cast<char>(0x4F + n); }

// The lines of a new file before its layer names.
const std::vector<std::string> kNewHead = {"130", "177", "33", "200", "240", "0",
                                           "0",   "10",  " ",  " ",   " "};

std::vector<std::string> DefaultNameLines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= 7; ++n) lines.push_back(kKaisou + FullWidthDigit(n));
  return lines;
}

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

SettingsValues WithNames(SettingsValues values, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) values.layerNames[i] = names[i];
  return values;
}

TEST(SettingsLines, ANewFileHoldsTheDefaults) {
  const SettingsValues defaults;
  EXPECT_EQ(defaults.defaultWidth, 177);
  EXPECT_EQ(defaults.defaultHeight, 33);
  EXPECT_EQ(defaults.left, 200);
  EXPECT_EQ(defaults.top, 240);
  EXPECT_EQ(defaults.buttonMode, 0);
  EXPECT_EQ(defaults.currentLayer, 0);
  EXPECT_EQ(defaults.arrangeSpacing, 10);
  EXPECT_FALSE(defaults.hideAtStartup);
  EXPECT_EQ(defaults.layerNames[0], "階層１");
  EXPECT_EQ(defaults.layerNames[6], "階層７");
  const std::string bytes = FileOf(Join(kNewHead, DefaultNameLines()));
  EXPECT_EQ(SettingsLinesOf(defaults).Serialize(), bytes);
  EXPECT_EQ(SettingsLinesOf(defaults).Count(), kSettingsLineCount);
}

// Read and written back into the lines it was read from, a file of the
// current form keeps every byte: the lines the program does not use, and
// names in either stored form.
TEST(SettingsLines, AFileReadAndWrittenBackKeepsItsBytes) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    SettingsValues values;
  } cases[] = {
      {"a new file's", Join(kNewHead, DefaultNameLines()), SettingsValues{}},
      {"every value set, names in Shift-JIS",
       Join({"130", "250", "48", "-1200", "3000", "2", "8", "25", "1", " ", " "},
            {"\xB6\xC5", "\x8A\xBF\x8E\x9A", "Work", " ", "", "x", "7"}),
       WithNames({250, 48, -1200, 3000, 2, 8, 25, true},
                 {"ｶﾅ", "漢字", "Work", " ", "", "x", "7"})},
      {"lines 9 and 10 of another program, a layer of its own",
       Join({"130", "177", "33", "477", "136", "1", "3", "10", " ", "keep", "these bytes \x81\x40"},
            DefaultNameLines()),
       WithNames({177, 33, 477, 136, 1, 3, 10, false}, {})},
      {"a name Shift-JIS cannot hold, in UTF-8 after EF BB BF",
       Join(kNewHead, {"\xEF\xBB\xBF"
                       "Caf\xC3\xA9 \xE2\x82\xAC"
                       "5",
                       "\xEF\xBB\xBF\xED\x95\x9C", kKaisou + FullWidthDigit(3),
                       kKaisou + FullWidthDigit(4), kKaisou + FullWidthDigit(5),
                       kKaisou + FullWidthDigit(6), kKaisou + FullWidthDigit(7)}),
       WithNames({}, {"Café €5", "한", "階層３", "階層４", "階層５", "階層６", "階層７"})},
      // "ⅰ" as NEC's selection of IBM's characters has it; Windows writes FA 40.
      {"a name in the form of a character Windows does not write",
       Join(kNewHead, {"\xEE\xEF", kKaisou + FullWidthDigit(2), kKaisou + FullWidthDigit(3),
                       kKaisou + FullWidthDigit(4), kKaisou + FullWidthDigit(5),
                       kKaisou + FullWidthDigit(6), kKaisou + FullWidthDigit(7)}),
       WithNames({}, {"ⅰ"})},
  };
  for (const Case& c : cases) {
    const std::string bytes = FileOf(c.lines);
    LineList lines = LineList::ParseHead(bytes, kSettingsLineCount);
    EXPECT_EQ(SettingsFormOf(lines), SettingsForm::Current) << c.name;
    SettingsValues read;
    read.left = -9999;  // every value comes from the file
    ASSERT_TRUE(ReadSettingsLines(lines, read)) << c.name;
    EXPECT_EQ(read, c.values) << c.name;
    WriteSettingsLines(read, lines);
    EXPECT_EQ(lines.Serialize(), bytes) << c.name;
  }
}

TEST(SettingsLines, WrittenValuesReplaceTheirLinesAlone) {
  const std::vector<std::string> head = {"130", "177", "33", "200",  "240", "0",
                                         "0",   "10",  " ",  "nine", "ten"};
  LineList lines = LineList::Parse(FileOf(Join(head, DefaultNameLines())));
  WriteSettingsLines(WithNames({300, 40, 5, 6, 1, 4, 12, true}, {"仕事"}), lines);
  std::vector<std::string> names = DefaultNameLines();
  names[0] = "\x8E\x64\x8E\x96";
  EXPECT_EQ(
      lines.Serialize(),
      FileOf(Join({"130", "300", "40", "5", "6", "1", "4", "12", "1", "nine", "ten"}, names)));
  // A file cut short stays so: no line is added.
  LineList cut = LineList::Parse(FileOf({"130", "177", "33"}));
  WriteSettingsLines(SettingsValues{}, cut);
  EXPECT_EQ(cut.Serialize(), FileOf({"130", "177", "33"}));
}

// A broken line stops the reading there: the values before it are taken, the
// rest stay as they were, and the names are not read.
TEST(SettingsLines, ReadingStopsAtTheFirstBrokenLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool whole;
    SettingsValues values;  // from the defaults
  } cases[] = {
      {"no width", {"130", "wide", "33", "300", "400"}, false, {}},
      {"no top", {"130", "150", "40", "300", "high"}, false, {150, 40, 300}},
      {"a layer past 全層",
       Join({"130", "150", "40", "300", "400", "1", "9", "10", " ", " ", " "}, DefaultNameLines()),
       false,
       {150, 40, 300, 400, 1}},
      {"a layer below 0",
       {"130", "150", "40", "300", "400", "1", "-1", "10"},
       false,
       {150, 40, 300, 400, 1}},
      {"no spacing",
       {"130", "150", "40", "300", "400", "1", "5"},
       false,
       {150, 40, 300, 400, 1, 5}},
      // Any line but a single blank sets it, also a missing one.
      {"ending after the spacing",
       {"130", "150", "40", "300", "400", "1", "5", "12"},
       true,
       WithNames({150, 40, 300, 400, 1, 5, 12, true}, {"", "", "", "", "", "", ""})},
  };
  for (const Case& c : cases) {
    LineList lines = LineList::Parse(FileOf(c.lines));
    SettingsValues read;
    EXPECT_EQ(ReadSettingsLines(lines, read), c.whole) << c.name;
    EXPECT_EQ(read, c.values) << c.name;
  }
}

TEST(SettingsLines, TheFirstLineNamesTheForm) {
  struct Case {
    std::vector<std::string> lines;
    SettingsForm form;
  } cases[] = {
      {{"130", "177"}, SettingsForm::Current}, {{"Ver1.10", "177"}, SettingsForm::Legacy},
      {{"131", "177"}, SettingsForm::Unknown}, {{"130 ", "177"}, SettingsForm::Unknown},
      {{"ver1.10"}, SettingsForm::Unknown},    {{}, SettingsForm::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SettingsFormOf(LineList::Parse(FileOf(c.lines))), c.form) << FileOf(c.lines);
}

// The older program's file gives the width and height of new notes; the rest
// are the defaults, and the lines of the current form replace it.
TEST(SettingsLines, TheOlderFormGivesTheSizeOfNewNotes) {
  LineList older =
      LineList::Parse(FileOf({"Ver1.10", "150", "40", "12", "34", "50", "20", "", "1", "0", ""}));
  std::optional<SettingsValues> read = ReadLegacySettingsLines(older);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (SettingsValues{150, 40}));
  EXPECT_EQ(SettingsLinesOf(*read).Serialize(),
            FileOf(Join({"130", "150", "40", "200", "240", "0", "0", "10", " ", " ", " "},
                        DefaultNameLines())));
  EXPECT_FALSE(ReadLegacySettingsLines(LineList::Parse(FileOf({"Ver1.10", "150", "tall"}))));
  EXPECT_FALSE(ReadLegacySettingsLines(LineList::Parse(FileOf({"Ver1.10"}))));
}

}  // namespace
}  // namespace tavlo::format
