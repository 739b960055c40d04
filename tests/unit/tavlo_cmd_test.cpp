// tavlo-cmd's command line: what each command writes into the block, the
// forms of numbers, colours, styles and times it takes, and the texts it
// cuts into pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/date_time.h"
#include "request.h"

namespace tavlo::cmd {
namespace {

std::string Text(const char (&area)[256]) { return std::string(area, strnlen(area, sizeof area)); }

TEST(TavloCmdParse, EachCommandFillsTheBlockAsTheInterfaceWantsIt) {
  Request r = ParseRequest({"bounds", "17", "-5", "20", "300", "0x40"});
  ASSERT_EQ(r.steps.size(), 1u);
  const TavloCommandBlock& b = r.steps[0].block;
  EXPECT_EQ(b.Code, TAVLO_CMD_SET_BOUNDS);
  EXPECT_EQ(b.Handle, 17u);
  EXPECT_EQ(b.Text2.Bounds.Left, -5);
  EXPECT_EQ(b.Text2.Bounds.Top, 20);
  EXPECT_EQ(b.Text2.Bounds.Width, 300);
  EXPECT_EQ(b.Text2.Bounds.Height, 64);
  EXPECT_EQ(r.output, Output::Nothing);

  r = ParseRequest({"create", "--file", "C:\\メモ.txt", "--text", "内容"});
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_CREATE);
  EXPECT_EQ(Text(r.steps[0].block.Text1), "C:\\メモ.txt");
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text), "内容");
  EXPECT_EQ(r.output, Output::Reference);

  // Without --file, Text1 is emptied: the version text left there would link the note.
  r = ParseRequest({"create"});
  EXPECT_EQ(Text(r.steps[0].block.Text1), "");
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text), "");

  r = ParseRequest({"flags", "3", "-1"});
  EXPECT_EQ(r.steps[0].block.Text2.Flags.Word, 0xFFFFFFFFu);
  r = ParseRequest({"flags", "3", "0x80020"});
  EXPECT_EQ(r.steps[0].block.Text2.Flags.Word, 0x80020u);

  r = ParseRequest({"font", "9", "ＭＳ ゴシック", "9", "#FF0000", "bu"});
  const TavloCommandBlock& f = r.steps[0].block;
  EXPECT_EQ(f.Code, TAVLO_CMD_SET_FONT);
  EXPECT_EQ(std::string(f.Text2.Font.Name), "ＭＳ ゴシック");
  EXPECT_EQ(f.Text2.Font.Size, 9);
  EXPECT_EQ(f.Text2.Font.Color, 0x0000FF);
  EXPECT_EQ(f.Text2.Font.Style, TAVLO_FONT_BOLD | TAVLO_FONT_UNDERLINE);

  r = ParseRequest({"timer", "4", "2000-01-14T12:30"});
  EXPECT_EQ(r.steps[0].block.Text2.TimerAt, EncodeDateTime({2000, 1, 14, 12, 30, 0, 0}));

  struct Simple {
    std::vector<std::string> args;
    std::int32_t code;
    std::uint32_t handle;
    std::string text2;
    Output output;
  } simple[] = {
      {{"version"}, TAVLO_CMD_VERSION, 0, "", Output::Version},
      {{"text", "5", "新しい内容"}, TAVLO_CMD_SET_TEXT, 5, "新しい内容", Output::Nothing},
      {{"append", "5", ""}, TAVLO_CMD_APPEND_TEXT, 5, "", Output::Nothing},
      {{"key", "4294967295", "k 1"}, TAVLO_CMD_SET_KEY, 0xFFFFFFFFu, "k 1", Output::Nothing},
      {{"find", " "}, TAVLO_CMD_FIND_BY_KEY, 0, " ", Output::Found},
      {{"delete", "0x10"}, TAVLO_CMD_DELETE, 16, "", Output::Nothing},
      {{"raw", "8"}, 8, 0, "", Output::Code},
      {{"raw", "-3"}, -3, 0, "", Output::Code},
  };
  for (const Simple& c : simple) {
    Request s = ParseRequest(c.args);
    ASSERT_EQ(s.steps.size(), 1u) << c.args[0];
    EXPECT_EQ(s.steps[0].block.Code, c.code) << c.args[0];
    EXPECT_EQ(s.steps[0].block.Handle, c.handle) << c.args[0];
    EXPECT_EQ(Text(s.steps[0].block.Text2.Text), c.text2) << c.args[0];
    EXPECT_EQ(s.output, c.output) << c.args[0];
  }
}

TEST(TavloCmdParse, LongTextsGoInPiecesToTheSameNote) {
  // 200 double-byte characters: 400 bytes, cut at 254 so no character is split.
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += "字";
  Request r = ParseRequest({"text", "12", kanji});
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_SET_TEXT);
  EXPECT_EQ(r.steps[1].block.Code, TAVLO_CMD_APPEND_TEXT);
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text).size(), 254u);
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text) + Text(r.steps[1].block.Text2.Text), kanji);
  for (const Step& s : r.steps) {
    EXPECT_EQ(s.block.Handle, 12u);
    EXPECT_FALSE(s.handleFromPrevious);
  }

  // A new note gets the rest through the reference create hands back.
  r = ParseRequest({"create", "--text", std::string(600, 'a')});
  ASSERT_EQ(r.steps.size(), 3u);
  EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_CREATE);
  EXPECT_FALSE(r.steps[0].handleFromPrevious);
  EXPECT_TRUE(r.steps[1].handleFromPrevious);
  EXPECT_TRUE(r.steps[2].handleFromPrevious);
  EXPECT_EQ(Text(r.steps[2].block.Text2.Text), std::string(600 - 2 * 255, 'a'));
}

TEST(TavloCmdParse, SplitTextKeepsCharactersWhole) {
  struct Case {
    std::string text;
    std::size_t max;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", 3, {""}},
      {"abc", 3, {"abc"}},
      {"abcd", 3, {"abc", "d"}},
      {"a字b", 2, {"a", "字", "b"}},
      {"字字", 3, {"字", "字"}},
      // A lead byte at the very end has no partner: it goes alone.
      {"ab\x88", 2, {"ab", "\x88"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.text, c.max), c.pieces) << c.text;
}

TEST(TavloCmdParse, NumbersColoursStylesAndTimes) {
  EXPECT_EQ(ParseColor("8454143"), 8454143);
  EXPECT_EQ(ParseColor("0x80FFFF"), 0x80FFFF);
  EXPECT_EQ(ParseColor("#FFFF80"), 0x80FFFF);
  EXPECT_EQ(ParseColor("#123456"), 0x563412);
  EXPECT_EQ(ParseColor("-2147483633"), static_cast<std::int32_t>(0x8000000Fu));
  EXPECT_EQ(ParseColor("0x8000000F"), static_cast<std::int32_t>(0x8000000Fu));

  struct StyleCase {
    const char* text;
    std::uint8_t style;
  } styles[] = {{"-", 0}, {"0", 0}, {"5", 5}, {"255", 255}, {"b", 1}, {"IS", 10}, {"bius", 15}};
  for (const StyleCase& c : styles) EXPECT_EQ(ParseStyle(c.text), c.style) << c.text;

  struct TimeCase {
    const char* text;
    double value;
  } times[] = {
      {"2000-01-14T12:30", 36539.5208333333},
      {"2000-01-14 12:30:00", 36539.5208333333},
      {"2000-01-14", 36539},
      {"1899-12-30T00:00", 0},
      {"2024-02-29T23:59:59", EncodeDateTime({2024, 2, 29, 23, 59, 59, 0})},
      {"45000.5", 45000.5},
      {"0", 0},
  };
  for (const TimeCase& c : times) EXPECT_NEAR(ParseDateTime(c.text), c.value, 1e-9) << c.text;
}

TEST(TavloCmdParse, WhatCannotBeSentIsRefusedBeforeAnythingIsSent) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"version", "extra"},
      {"create", "--text"},
      {"create", "--text", "a", "--text", "b"},
      {"create", "--colour", "1"},
      {"create", "--file", std::string(256, 'f')},
      {"bounds", "1", "2", "3", "4"},
      {"bounds", "1", "2", "3", "4", "x"},
      {"bounds", "1", "2", "3", "4", "2147483648"},
      {"text", "0", "a"},  // no note has the reference 0
      {"text", "4294967296", "a"},
      {"text", "-1", "a"},
      {"text", "abc", "a"},
      {"flags", "1", "0x100000000"},
      {"color", "1", "#12345"},
      {"color", "1", "red"},
      {"font", "1", std::string(128, 'n'), "9", "0", "0"},
      {"font", "1", "Arial", "9", "0", "x"},
      {"font", "1", "Arial", "9", "0", "256"},
      {"timer", "1", "2024-02-30T10:00"},
      {"timer", "1", "2024-13-01"},
      {"timer", "1", "2024-01-01T24:00"},
      {"timer", "1", "2024-01-01T10"},
      {"timer", "1", "2024-01-01T10:00:00Z"},
      {"timer", "1", "tomorrow"},
      {"key", "1", std::string(256, 'k')},
      {"find", std::string(256, 'k')},
      {"raw", "9999999999"},
  };
  for (const auto& args : bad) {
    std::string line;
    for (const std::string& a : args) line += a.substr(0, 20) + " ";
    EXPECT_THROW(ParseRequest(args), UsageError) << line;
  }
}

}  // namespace
}  // namespace tavlo::cmd
