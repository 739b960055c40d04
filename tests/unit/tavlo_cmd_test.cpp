// tavlo-cmd's command line: what each command writes into the block, the
// forms of numbers, colours, styles and times it takes, and the texts it
// cuts into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "base/date_time.h"
#include "base/utf.h"
#include "command/command_block.h"
#include "request.h"
#include "support/repeat.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::cmd {
namespace {

using test::Repeat;
using test::Sjis;

// strnlen stops at the first zero byte or at 256, so an area filled to its last byte without a
// terminator is still read within its bounds. Taking the array by reference keeps its size: only a
// 256-byte area compiles here.
std::string Text(const char (&area)[256]) { return std::string(area, strnlen(area, sizeof area)); }

TEST(TavloCmdParse, EachCommandFillsTheBlockAsTheInterfaceWantsIt) {
  Request r = ParseRequest({"bounds", "17", "-5", "20", "300", "0x40"});
  ASSERT_EQ(r.steps.size(), 1u);
  // A reference into r's steps, good only until r is assigned the next request. All checks through
  // it must stand before that; the same goes for f further down.
  const TavloCommandBlock& b = r.steps[0].block;
  EXPECT_EQ(b.Code, TAVLO_CMD_SET_BOUNDS);
  EXPECT_EQ(b.Handle, 17u);
  EXPECT_EQ(b.Text2.Bounds.Left, -5);
  EXPECT_EQ(b.Text2.Bounds.Top, 20);
  EXPECT_EQ(b.Text2.Bounds.Width, 300);
  EXPECT_EQ(b.Text2.Bounds.Height, 64);
  EXPECT_EQ(r.output, Output::Nothing);

  // The file name goes in Shift-JIS; the text follows in UTF-8 to the note made.
  r = ParseRequest({"create", "--file", "C:\\メモ.txt", "--text", "内容 😀"});
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_CREATE);
  EXPECT_EQ(Text(r.steps[0].block.Text1), Sjis("C:\\メモ.txt"));
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text), "");
  EXPECT_EQ(r.steps[1].block.Code, TAVLO_CMD_SET_TEXT_UTF8);
  // The reference of a note still to be made cannot be known while the words are parsed, so the
  // step is only marked to take its handle from the answer to the step before.
  EXPECT_TRUE(r.steps[1].handleFromPrevious);
  EXPECT_EQ(Text(r.steps[1].block.Text2.Text), "内容 😀");
  EXPECT_EQ(r.output, Output::Reference);

  // An empty text: the note is made empty, nothing more is sent.
  r = ParseRequest({"create", "--text", ""});
  ASSERT_EQ(r.steps.size(), 1u);

  // Without --file, Text1 is emptied: the version text left there would link the note.
  r = ParseRequest({"create"});
  EXPECT_EQ(Text(r.steps[0].block.Text1), "");
  EXPECT_EQ(Text(r.steps[0].block.Text2.Text), "");

  r = ParseRequest({"flags", "3", "-1"});
  // -1 is taken as its 32-bit pattern, all bits set, so a flags word may be given signed or
  // unsigned. 0x100000000, which needs a 33rd bit, is among the refused inputs below.
  EXPECT_EQ(r.steps[0].block.Text2.Flags.Word, 0xFFFFFFFFu);
  r = ParseRequest({"flags", "3", "0x80020"});
  EXPECT_EQ(r.steps[0].block.Text2.Flags.Word, 0x80020u);

  r = ParseRequest({"font", "9", "ＭＳ ゴシック", "9", "#FF0000", "bu"});
  const TavloCommandBlock& f = r.steps[0].block;
  EXPECT_EQ(f.Code, TAVLO_CMD_SET_FONT);
  EXPECT_EQ(std::string(f.Text2.Font.Name), Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(f.Text2.Font.Size, 9);
  // #FF0000 names red first, while the block wants red in the lowest byte, so the outer two bytes
  // change places: FF,00,00 becomes 0x0000FF.
  EXPECT_EQ(f.Text2.Font.Color, 0x0000FF);
  EXPECT_EQ(f.Text2.Font.Style, TAVLO_FONT_BOLD | TAVLO_FONT_UNDERLINE);

  // A timer is read, then set: no fixed steps, the change to make.
  r = ParseRequest({"timer", "4", "2000-01-14T12:30", "--action", "beep", "--repeat", "weekly"});
  EXPECT_TRUE(r.steps.empty());
  EXPECT_EQ(r.output, Output::Timer);
  EXPECT_EQ(r.timer.reference, 4u);
  EXPECT_EQ(r.timer.at, EncodeDateTime({2000, 1, 14, 12, 30, 0, 0}));
  EXPECT_EQ(r.timer.action, std::optional<unsigned>(kTimerBeep));
  EXPECT_EQ(r.timer.repeat, std::optional<unsigned>(kWeekly));
  r = ParseRequest({"timer", "4", "45000.5", "--repeat", "hourly", "--action", "front"});
  EXPECT_EQ(r.timer.action, std::optional<unsigned>(kTimerFront));
  EXPECT_EQ(r.timer.repeat, std::optional<unsigned>(kHourly));
  r = ParseRequest({"timer", "4", "45000.5"});
  // An option not given stays nullopt rather than 0. ChangeTimer needs the difference: nullopt
  // leaves the note's own action or repeat bits as they are.
  EXPECT_EQ(r.timer.action, std::nullopt);
  EXPECT_EQ(r.timer.repeat, std::nullopt);
  r = ParseRequest({"list"});
  EXPECT_TRUE(r.steps.empty());
  EXPECT_EQ(r.output, Output::List);

  // One row for each request that makes a single step. The same word can read or write: text with
  // only a reference reads the note, while text with an empty second word writes an empty text and
  // so still makes one step.
  struct Simple {
    std::vector<std::string> args;
    std::int32_t code;
    std::uint32_t handle;
    std::string text2;
    Output output;
  } simple[] = {
      {{"version"}, TAVLO_CMD_VERSION, 0, "", Output::Version},
      {{"text", "5", "新しい内容 한국어"},
       TAVLO_CMD_SET_TEXT_UTF8,
       5,
       "新しい内容 한국어",
       Output::Nothing},
      {{"text", "5", ""}, TAVLO_CMD_SET_TEXT_UTF8, 5, "", Output::Nothing},
      {{"append", "5", "Café €5"}, TAVLO_CMD_APPEND_TEXT_UTF8, 5, "Café €5", Output::Nothing},
      {{"append", "5", ""}, TAVLO_CMD_APPEND_TEXT_UTF8, 5, "", Output::Nothing},
      {{"text", "6"}, TAVLO_CMD_READ_TEXT_UTF8, 6, "", Output::Text},
      {{"key", "4294967295", "k 1"}, TAVLO_CMD_SET_KEY, 0xFFFFFFFFu, "k 1", Output::Nothing},
      {{"key", "4", "仕事"}, TAVLO_CMD_SET_KEY, 4, Sjis("仕事"), Output::Nothing},
      // 127 characters: 381 bytes in UTF-8, but 254 in Shift-JIS, which is what is sent.
      {{"key", "4", Repeat("仕", 127)},
       TAVLO_CMD_SET_KEY,
       4,
       Repeat(Sjis("仕"), 127),
       Output::Nothing},
      {{"find", " "}, TAVLO_CMD_FIND_BY_KEY, 0, " ", Output::Found},
      {{"find", "仕事"}, TAVLO_CMD_FIND_BY_KEY, 0, Sjis("仕事"), Output::Found},
      {{"delete", "0x10"}, TAVLO_CMD_DELETE, 16, "", Output::Nothing},
      {{"raw", "8"}, 8, 0, "", Output::Code},
      {{"raw", "-3"}, -3, 0, "", Output::Code},
  };
  for (const Simple& c : simple) {
    Request s = ParseRequest(c.args);
    // ASSERT leaves the whole test when the count is wrong, as the lines below index steps[0]. The
    // command word is printed to tell which row failed.
    ASSERT_EQ(s.steps.size(), 1u) << c.args[0];
    EXPECT_EQ(s.steps[0].block.Code, c.code) << c.args[0];
    EXPECT_EQ(s.steps[0].block.Handle, c.handle) << c.args[0];
    EXPECT_EQ(Text(s.steps[0].block.Text2.Text), c.text2) << c.args[0];
    EXPECT_EQ(s.output, c.output) << c.args[0];
  }
}

TEST(TavloCmdParse, LongTextsGoInPiecesToTheSameNote) {
  // 200 characters of three bytes in UTF-8: 600 bytes, cut at 255 between
  // characters; and characters of four bytes, cut at 252.
  struct Case {
    std::string text;
    // The expected byte length of each piece, in order. 200 characters of 3 bytes make 600: 85
    // whole ones fill 255 twice and 30 are left for 90. With 2 bytes each, 127 characters make 254
    // and the 128th goes alone.
    std::vector<std::size_t> pieces;
  } cases[] = {
      {Repeat("字", 200), {255, 255, 90}},
      {Repeat("😀", 100), {252, 148}},
      {Repeat("é", 128), {254, 2}},
      {std::string(255, 'a'), {255}},
  };
  for (const Case& c : cases) {
    Request r = ParseRequest({"text", "12", c.text});
    ASSERT_EQ(r.steps.size(), c.pieces.size());
    std::string joined;
    for (std::size_t i = 0; i < r.steps.size(); ++i) {
      const Step& step = r.steps[i];
      // The first piece replaces the note's text and the later ones add to it, so the steps work
      // only in this order; a second SET would wipe out what the first had written.
      EXPECT_EQ(step.block.Code, i == 0 ? TAVLO_CMD_SET_TEXT_UTF8 : TAVLO_CMD_APPEND_TEXT_UTF8);
      EXPECT_EQ(step.block.Handle, 12u);
      EXPECT_FALSE(step.handleFromPrevious);
      EXPECT_EQ(Text(step.block.Text2.Text).size(), c.pieces[i]);
      joined += Text(step.block.Text2.Text);
    }
    EXPECT_EQ(joined, c.text);
  }

  // A new note gets its text through the reference create hands back.
  Request r = ParseRequest({"create", "--text", std::string(600, 'a')});
  // One step to create the note, then 600 bytes as 255, 255 and 90.
  ASSERT_EQ(r.steps.size(), 4u);
  EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_CREATE);
  EXPECT_FALSE(r.steps[0].handleFromPrevious);
  EXPECT_EQ(r.steps[1].block.Code, TAVLO_CMD_SET_TEXT_UTF8);
  // Every step after create takes the handle handed on, not only the one directly behind it, so
  // the reference has to be carried through the whole chain.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(r.steps[i].handleFromPrevious);
  EXPECT_EQ(r.steps[3].block.Code, TAVLO_CMD_APPEND_TEXT_UTF8);
  EXPECT_EQ(Text(r.steps[3].block.Text2.Text), std::string(600 - 2 * 255, 'a'));
}

// Joins the UTF-8 file name command 105 carries in the steps from `from` on,
// checking that each piece starts where the one before ended.
std::string JoinedFileName(const Request& r, std::size_t from, std::uint32_t handle,
                           bool fromPrevious) {
  // What has been joined so far gives the offset the next piece must have. The loop runs to the
  // end of the steps, so the caller has to take off any step behind the file name's pieces first.
  std::string joined;
  for (std::size_t i = from; i < r.steps.size(); ++i) {
    const Step& step = r.steps[i];
    const auto& file = step.block.Text2.File;
    EXPECT_EQ(step.block.Code, TAVLO_CMD_SET_FILE_UTF8);
    EXPECT_EQ(step.handleFromPrevious, fromPrevious);
    EXPECT_EQ(step.block.Handle, handle);
    EXPECT_EQ(file.Offset, joined.size());
    EXPECT_LE(file.Length, static_cast<std::uint32_t>(TAVLO_FILE_PIECE_SIZE));
    // Built from the stated length and not up to a zero byte, so the check does not depend on the
    // piece being terminated.
    std::string piece(file.Piece, file.Length);
    EXPECT_TRUE(IsValidUtf8(piece)) << "a piece cuts a character";
    joined += piece;
    // Each piece carries the length of the whole name, not of what is left. It must equal the end
    // of the last piece, which is why the last step has to be a file name piece.
    EXPECT_EQ(file.Total,
              r.steps.back().block.Text2.File.Offset + r.steps.back().block.Text2.File.Length);
  }
  return joined;
}

TEST(TavloCmdParse, FileNamesShiftJisCannotHoldOrTooLongForText1GoInUtf8) {
  struct Case {
    std::string name;
    // Pieces hold at most 244 bytes and end between characters. 256 letters make 244 + 12; 200
    // characters of 4 bytes make 244 three times and 68. The server path is 9 + 420 + 6 = 435
    // bytes in UTF-8, so two pieces.
    std::size_t pieces;
  } cases[] = {
      {"C:\\Menü.pdf", 1},
      {"報告書–最終.docx", 1},  // an en dash
      {std::string(256, 'f'), 2},
      // Shift-JIS holds it, but in 295 bytes: more than Text1 takes.
      {"\\\\server\\" + Repeat("資料", 70) + "\\a.txt", 2},
      {Repeat("😀", 200), 4},  // 800 bytes, cut at 244
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    // create: the note is made unlinked, then linked with its reference.
    Request r = ParseRequest({"create", "--file", c.name, "--text", "本文"});
    // The two besides the name's pieces are create at the front and the text, short enough for one
    // step, at the end.
    ASSERT_EQ(r.steps.size(), c.pieces + 2);
    EXPECT_EQ(r.steps[0].block.Code, TAVLO_CMD_CREATE);
    EXPECT_EQ(Text(r.steps[0].block.Text1), "");
    EXPECT_EQ(r.steps.back().block.Code, TAVLO_CMD_SET_TEXT_UTF8);
    EXPECT_TRUE(r.steps.back().handleFromPrevious);
    Request files = r;
    // The text step has to go: JoinedFileName reads every step to the end and takes the expected
    // total from the last one.
    files.steps.pop_back();
    // The handle in these blocks is still 0, since it is filled in from create's answer when the
    // steps are sent.
    EXPECT_EQ(JoinedFileName(files, 1, 0, true), c.name);
    EXPECT_EQ(r.output, Output::Reference);

    // link: every piece names the note.
    r = ParseRequest({"link", "77", c.name});
    ASSERT_EQ(r.steps.size(), c.pieces);
    EXPECT_EQ(JoinedFileName(r, 0, 77, false), c.name);
    EXPECT_EQ(r.output, Output::Nothing);
  }

  // link takes a name Shift-JIS holds just as well: there is no other command
  // that links a note already made.
  Request r = ParseRequest({"link", "5", "C:\\メモ.txt"});
  EXPECT_EQ(JoinedFileName(r, 0, 5, false), "C:\\メモ.txt");
  // A name that fits Text1 in Shift-JIS goes there, as every Tavlo takes it.
  r = ParseRequest({"create", "--file", std::string(255, 'f')});
  // 255 bytes is the longest name that goes with create itself, one byte of the 256 in Text1 being
  // left for the terminator. The 256 letters in the table above already need the UTF-8 steps.
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(Text(r.steps[0].block.Text1), std::string(255, 'f'));
}

TEST(TavloCmdParse, SplitTextKeepsCharactersWhole) {
  struct Case {
    std::string text;
    std::size_t max;
    // A piece takes whole characters as long as they fit in max bytes. With "é😀é" the sizes are 2,
    // 4 and 2: at max 5 the first two make 6 and must part, at max 6 they stay together. An empty
    // text gives one empty piece, not none.
    std::vector<std::string> pieces;
  } cases[] = {
      {"", 4, {""}},
      {"abcd", 4, {"abcd"}},
      {"abcde", 4, {"abcd", "e"}},
      {"a字b", 4, {"a字", "b"}},
      {"a字b", 5, {"a字b"}},
      {"字字", 5, {"字", "字"}},
      {"é😀é", 5, {"é", "😀", "é"}},
      {"é😀é", 6, {"é😀", "é"}},
      {"😀😀", 7, {"😀", "😀"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.text, c.max), c.pieces) << c.text;
}

TEST(TavloCmdParse, NumbersColoursStylesAndTimes) {
  // A plain number is already in the block's byte order and is taken as it is; only the # form is
  // turned round. So 8454143, 0x80FFFF and #FFFF80 are all the same colour.
  EXPECT_EQ(ParseColor("8454143"), 8454143);
  EXPECT_EQ(ParseColor("0x80FFFF"), 0x80FFFF);
  EXPECT_EQ(ParseColor("#FFFF80"), 0x80FFFF);
  EXPECT_EQ(ParseColor("#123456"), 0x563412);
  // A colour with the top bit set can be written as a negative decimal or as hexadecimal. Both
  // must end as the same 32 bits, here 0x8000000F.
  EXPECT_EQ(ParseColor("-2147483633"), static_cast<std::int32_t>(0x8000000Fu));
  EXPECT_EQ(ParseColor("0x8000000F"), static_cast<std::int32_t>(0x8000000Fu));

  struct StyleCase {
    const char* text;
    std::uint8_t style;
  } styles[] = {{"-", 0}, {"0", 0}, {"5", 5}, {"255", 255}, {"b", 1}, {"IS", 10}, {"bius", 15}};
  // The letters add up bits, b = 1, i = 2, u = 4 and s = 8, in either case: "IS" is 2 + 8 = 10. A
  // number stands for the bits themselves and may be up to 255.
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
  // Times are days since 1899-12-30 with the time of day as the fraction: 12:30 is 12.5 / 24 =
  // 0.5208333. The tolerance only covers the rounding of the table's decimals; one second is about
  // 0.0000116, far more than 1e-9.
  for (const TimeCase& c : times) EXPECT_NEAR(ParseDateTime(c.text), c.value, 1e-9) << c.text;
}

TEST(TavloCmdParse, NumbersAndTimesTypedWithTheImeOnAreReadAsTheirAsciiForms) {
  EXPECT_EQ(ParseReference("１２"), 12u);
  EXPECT_EQ(ParseColor("＃ＦＦＦＦ８０"), 0x80FFFF);
  // The long vowel mark is what the minus key gives in kana input, so in front of a number it
  // counts as a minus sign.
  EXPECT_EQ(ParseColor("ー１"), -1);
  EXPECT_EQ(ParseStyle("ｂｉ"), 3);
  EXPECT_NEAR(ParseDateTime("２０００－０１－１４Ｔ１２：３０"), 36539.5208333333, 1e-9);
  // The gap between date and time is the ideographic space here, which must be read like the ASCII
  // one.
  EXPECT_NEAR(ParseDateTime("２０００－０１－１４　１２：３０"), 36539.5208333333, 1e-9);
  EXPECT_NEAR(ParseDateTime("４５０００．５"), 45000.5, 1e-9);

  // Three signs for minus have to work: the mathematical one and the long vowel mark here, the
  // full-width hyphen in the dates above.
  Request request = ParseRequest({"bounds", "３", "−１０", "ー２０", "２５０", "６０"});
  ASSERT_EQ(request.steps.size(), 1u);
  const TavloCommandBlock& block = request.steps[0].block;
  EXPECT_EQ(block.Handle, 3u);
  EXPECT_EQ((std::array{block.Text2.Bounds.Left, block.Text2.Bounds.Top, block.Text2.Bounds.Width,
                        block.Text2.Bounds.Height}),
            (std::array<tavlo_int32, 4>{-10, -20, 250, 60}));

  // A refusal quotes the word as it was typed.
  try {
    ParseRequest({"bounds", "1", "2", "3", "4", "５ｘ"});
    // Without this line a request that is wrongly accepted would pass the test, since the check on
    // the message stands only in the handler.
    ADD_FAILURE() << "not refused";
  } catch (const UsageError& error) {
    // The quotation marks are part of what is looked for, so the word must stand there whole and
    // full-width; the ASCII form "5x" it is turned into for reading would not match.
    EXPECT_NE(std::string(error.what()).find("\"５ｘ\""), std::string::npos) << error.what();
  }
}

TEST(TavloCmdParse, WhatCannotBeSentIsRefusedBeforeAnythingIsSent) {
  // Many rows stand just past a limit whose last good value is accepted in another test: 128
  // double-byte characters in a key against 127, a width, height or colour digit too many, 256 as
  // a style against 255.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"version", "extra"},
      {"create", "--text"},
      {"create", "--text", "a", "--text", "b"},
      {"create", "--colour", "1"},
      {"link", "1"},
      {"link", "0", "C:\\a.txt"},
      {"link", "1", ""},
      {"link", "1", " \t "},
      {"link", "1", "C:\\a\nb.txt"},
      {"link", "1", std::string(TAVLO_MAX_FILE_NAME_UTF8 + 1, 'f')},
      {"create", "--file", "C:\\Menü\r.pdf"},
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
      {"timer", "1"},
      {"timer", "1", "45000", "--action"},
      {"timer", "1", "45000", "--action", "ring"},
      {"timer", "1", "45000", "--action", "beep", "--action", "front"},
      {"timer", "1", "45000", "--repeat", "yearly"},
      {"timer", "1", "45000", "--every", "daily"},
      {"list", "all"},
      {"key", "1", std::string(256, 'k')},
      {"find", std::string(256, 'k')},
      {"raw", "9999999999"},
      // Keys, file names and font names go in Shift-JIS: what it lacks cannot be sent.
      {"key", "1", "😀"},
      {"key", "1", "Zoë"},
      {"find", "€"},
      {"find", "한국어"},
      {"font", "1", "Noto Sans 简体", "9", "0", "0"},
      // 128 double-byte characters: 256 bytes in Shift-JIS, one too many.
      {"key", "1", Repeat("仕", 128)},
      {"text", "1", "a", "b"},
      // A lone surrogate from the console is no text at all.
      {"text", "1", "a\xED\xA0\x80"},
      {"create", "--text", "\xED\xB0\x80"},
  };
  for (const auto& args : bad) {
    std::string line;
    // Each word is cut to 20 bytes because some are hundreds of bytes long and would bury the
    // message. The line serves only to tell which row failed.
    for (const std::string& a : args) line += a.substr(0, 20) + " ";
    EXPECT_THROW(ParseRequest(args), UsageError) << line;
  }

  // The refusal names the character that cannot go.
  try {
    ParseRequest({"key", "1", "メモ😀"});
    ADD_FAILURE() << "not refused";
  } catch (const UsageError& error) {
    // The first two characters exist in Shift-JIS, so the message has to find the one that does
    // not. The check below wants it to say as well that the key was the trouble.
    EXPECT_NE(std::string(error.what()).find("U+1F600"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("キー"), std::string::npos) << error.what();
  }
}

// Tavlo's side of command 102, as the program answers it.
TavloCommandBlock Answer(const std::string& noteText, const TavloCommandBlock& sent) {
  std::array<std::uint8_t, TAVLO_COMMAND_BLOCK_SIZE> bytes;
  std::memcpy(bytes.data(), &sent, sizeof sent);
  // The block works on these bytes directly: what is put into it below is read back out of the
  // array for the answer.
  command::Block block(bytes);
  // The offset asked for and the piece sent back both lie in Text2, so the order is fixed: read
  // the offset, reset the texts, then write the piece. An offset that gives no piece is answered
  // with BAD_VALUE.
  std::optional<command::TextPiece> piece =
      command::PieceOfText(command::ReadableUtf8(noteText), command::GetReadOffset(block));
  command::ResetTexts(block);
  if (piece) command::PutTextPiece(block, *piece);
  command::SetCode(block, piece ? TAVLO_RESULT_OK : TAVLO_RESULT_BAD_VALUE);
  TavloCommandBlock answer;
  std::memcpy(&answer, bytes.data(), sizeof answer);
  return answer;
}

TEST(TavloCmdRead, ATextOfAnyLengthIsReadWholeInPieces) {
  std::string long_text;
  const char* const characters[] = {"a", "é", "€", "😀", "\n"};
  // Mixes characters of 1, 2, 3 and 4 bytes. The step of 3 visits all five entries and i / 7
  // shifts the pattern now and then, so the piece ends fall at different places inside characters.
  for (int i = 0; long_text.size() < 3000; ++i) long_text += characters[(i * 3 + i / 7) % 5];
  for (const std::string& text : {std::string(), std::string("Café €5 ✓ 한국어 简体 😀"),
                                  std::string(TAVLO_READ_PIECE_SIZE, 'x'), long_text}) {
    TextReader reader(42);
    int sends = 0;
    for (bool done = false; !done; ++sends) {
      // Stops a reader that never says it is done, which would otherwise hang the test run.
      ASSERT_LT(sends, 1000);
      TavloCommandBlock question = reader.Next();
      EXPECT_EQ(question.Code, TAVLO_CMD_READ_TEXT_UTF8);
      EXPECT_EQ(question.Handle, 42u);
      done = reader.Take(Answer(text, question));
    }
    EXPECT_EQ(reader.Text(), text);
    // Pieces as long as the area allows, less at most a character cut short.
    EXPECT_LE(static_cast<std::size_t>(sends),
              std::max<std::size_t>(
                  1, (text.size() + TAVLO_READ_PIECE_SIZE - 4) / (TAVLO_READ_PIECE_SIZE - 3)));
  }
}

TEST(TavloCmdRead, AnAnswerThatDoesNotFitTheQuestionStopsTheRead) {
  const std::string text(1000, 'x');
  struct Case {
    const char* name;
    // Changes one field of an otherwise good first answer, which has offset 0 and total 1000. A
    // length of 0 matters most: with text still to come, a reader that took it would ask for the
    // same offset for ever.
    std::function<void(TavloCommandBlock&)> spoil;
  } cases[] = {
      {"another offset", [](TavloCommandBlock& b) { b.Text2.Read.Offset += 1; }},
      {"longer than the area", [](TavloCommandBlock& b) { b.Text2.Read.Length = 245; }},
      {"beyond the total", [](TavloCommandBlock& b) { b.Text2.Read.Total = 10; }},
      {"no progress", [](TavloCommandBlock& b) { b.Text2.Read.Length = 0; }},
  };
  for (const Case& c : cases) {
    TextReader reader(1);
    TavloCommandBlock answer = Answer(text, reader.Next());
    c.spoil(answer);
    EXPECT_THROW(reader.Take(answer), ReadError) << c.name;
  }
  // The text changed between two pieces: the pieces would not join.
  TextReader reader(1);
  // Also makes sure that more is to come; otherwise the second question below would test nothing.
  ASSERT_FALSE(reader.Take(Answer(text, reader.Next())));
  // The added letter lies at the end, so the second piece itself is unchanged. Only the total,
  // 1001 instead of 1000, shows that the text is another one.
  EXPECT_THROW(reader.Take(Answer(text + "y", reader.Next())), ReadError);
}

// Tavlo as the commands of list and timer meet it: its notes in list order,
// each answer made by the program's own block code. Remembers what was sent.
struct FakeTavlo {
  struct Note {
    std::uint32_t reference;
    command::NoteFacts facts;
    std::string text;
  };
  std::vector<Note> notes;
  std::vector<TavloCommandBlock> sent;

  // The pointer goes into notes and holds only until that vector changes. The operator below also
  // uses it to work out the note's position.
  Note* Find(std::uint32_t reference) {
    for (Note& n : notes)
      if (n.reference == reference) return &n;
    return nullptr;
  }

  TavloCommandBlock operator()(const TavloCommandBlock& question) {
    // Recorded before anything is decided, so questions answered with a refusal show up in Codes()
    // as well.
    sent.push_back(question);
    std::array<std::uint8_t, TAVLO_COMMAND_BLOCK_SIZE> bytes;
    std::memcpy(bytes.data(), &question, sizeof question);
    command::Block block(bytes);
    std::int32_t code = TAVLO_RESULT_OK;
    Note* note = Find(question.Handle);
    std::optional<command::TextPiece> piece;
    std::optional<command::NoteFacts> facts;
    // This command walks the list. Handle 0 asks for the first note, any other for the one behind
    // it, and the answer's handle is 0 when there is none. With notes 900 and 17 the answers to 0,
    // 900 and 17 are 900, 17 and 0.
    if (question.Code == TAVLO_CMD_NOTE_AFTER) {
      if (question.Handle == 0) {
        command::SetHandle(block, notes.empty() ? 0 : notes.front().reference);
      } else if (!note) {
        code = TAVLO_RESULT_NO_NOTE;
      } else {
        std::size_t next = static_cast<std::size_t>(note - notes.data()) + 1;
        command::SetHandle(block, next < notes.size() ? notes[next].reference : 0);
      }
    } else if (!note) {
      code = TAVLO_RESULT_NO_NOTE;
    } else if (question.Code == TAVLO_CMD_READ_NOTE) {
      facts = note->facts;
    } else if (question.Code == TAVLO_CMD_READ_TEXT_UTF8) {
      piece =
          command::PieceOfText(command::ReadableUtf8(note->text), command::GetReadOffset(block));
      if (!piece) code = TAVLO_RESULT_BAD_VALUE;
    } else if (question.Code == TAVLO_CMD_SET_TIMER) {
      note->facts.timerAt = command::GetTimer(block);
    } else if (question.Code == TAVLO_CMD_SET_FLAGS) {
      note->facts.flags = command::GetFlags(block);
    } else {
      // A command the tests do not expect fails the test but is still answered with OK, so the run
      // goes on to its end.
      ADD_FAILURE() << "code " << question.Code << " sent";
    }
    // All that is needed from the question has been read by now; the reset must come after that
    // and before the answer is written into the same areas.
    command::ResetTexts(block);
    if (piece) command::PutTextPiece(block, *piece);
    if (facts) command::PutNote(block, *facts);
    command::SetCode(block, code);
    TavloCommandBlock answer;
    std::memcpy(&answer, bytes.data(), sizeof answer);
    return answer;
  }

  Exchange Talk() {
    // The lambda points to this object instead of holding a copy, so the tests can look at notes
    // and sent afterwards. The object must therefore outlive the Exchange and stay where it is.
    return [this](const TavloCommandBlock& b) { return (*this)(b); };
  }

  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> codes;
    for (const TavloCommandBlock& b : sent) codes.push_back(b.Code);
    return codes;
  }
};

// Every note gets the size 200x80, which is why that stands in each expected line of the list. The
// timer and the linked file keep their defaults; tests that need a file set it themselves.
command::NoteFacts Facts(std::int32_t number, std::int32_t left, std::int32_t top, std::string key,
                         std::uint32_t flags = 0) {
  command::NoteFacts f;
  f.number = number;
  f.left = left;
  f.top = top;
  f.width = 200;
  f.height = 80;
  f.key = std::move(key);
  f.flags = flags;
  return f;
}

TEST(TavloCmdList, EveryNoteInTavlosOrderWithItsPlaceKeyAndFirstLine) {
  FakeTavlo tavlo;
  std::string longLine = Repeat("長い行", 20);  // 180 bytes, no line break
  tavlo.notes = {
      {900, Facts(3, -10, 20, "仕事"), "買い物\r\n牛乳\nパン"},
      {17, Facts(1, 0, 0, " "), "tab\there"},
      {4000000000u, Facts(12, 5, 6, "Zoë 😀"), ""},
      {5, Facts(2, 1, 2, Repeat("k", 300)), longLine + Repeat("\n", 3)},
      {6, Facts(4, 1, 2, "x"), Repeat("é", 3000)},
  };
  // The first line is cut to 120 bytes at a character, then the ellipsis is added: 40 characters
  // of 3 bytes, or 60 of 2. Tabs inside a field become spaces, as the tab parts the columns, and a
  // key of one space is shown as nothing.
  std::string expected =
      "900\t3\t-10,20 200x80\t仕事\t買い物\n"
      "17\t1\t0,0 200x80\t\ttab here\n"
      "4000000000\t12\t5,6 200x80\tZoë 😀\t\n"
      "5\t2\t1,2 200x80\t" +
      std::string(215, 'k') + "…\t" + Repeat("長い行", 13) +
      "長…\n"
      "6\t4\t1,2 200x80\tx\t" +
      Repeat("é", 60) + "…\n";
  EXPECT_EQ(FormatList(ListNotes(tavlo.Talk())), expected);
  // A long text is read only as far as its first line needs.
  std::size_t reads = 0;
  for (const TavloCommandBlock& b : tavlo.sent)
    if (b.Code == TAVLO_CMD_READ_TEXT_UTF8 && b.Handle == 6) ++reads;
  // That note has 6000 bytes, and reading all of it would take more than 20 questions, as no piece
  // can be longer than the 256-byte area.
  EXPECT_LE(reads, 5u);

  FakeTavlo none;
  EXPECT_EQ(FormatList(ListNotes(none.Talk())), "");
  // An empty list is known from a single question: the first answer already has the handle 0.
  EXPECT_EQ(none.Codes(), std::vector<std::int32_t>{TAVLO_CMD_NOTE_AFTER});
}

// A moment before every time the timer tests set.
constexpr double kNow = 45999.5;

TEST(TavloCmdTimer, ChangesOnlyTheActionAndRepeatAndSetsTheTimeFirst) {
  // The action lies in bits 5 to 7 and the repeat in bits 8 to 10; the masks keep both clear here,
  // so each case can put in its own values.
  const std::uint32_t others = 0xFFF0F81Fu & ~(7u << 5) & ~(7u << 8);  // every other bit set
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::optional<unsigned> action, repeat;
    // The whole word expected afterwards. Old values must be cleared before new ones go in: in
    // "launch daily" the old action 1 combined with launch, 2, would give 3, which is beep.
    std::uint32_t word;
  } cases[] = {
      {"beep once on a note without timer", others, kTimerBeep, std::nullopt, others | (3u << 5)},
      {"launch daily", others | (1u << 5) | (4u << 8), kTimerLaunch, kDaily,
       others | (2u << 5) | (2u << 8)},
      {"front weekly; the weekday bits stay", (5u << 12), kTimerFront, kWeekly,
       (5u << 12) | (1u << 5) | (3u << 8)},
      {"only the repeat", (3u << 5), std::nullopt, kHourly, (3u << 5) | (4u << 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTavlo tavlo;
    tavlo.notes = {{1, Facts(1, 0, 0, " "), ""}, {2, Facts(2, 0, 0, " ", c.flags), ""}};
    // The launch case needs a linked file, or it would be refused before anything is set.
    tavlo.notes[1].facts.fileName = "C:\\app.exe";
    ChangeTimer(tavlo.Talk(), {2, 46000.25, c.action, c.repeat}, kNow);
    EXPECT_EQ(tavlo.notes[1].facts.flags, c.word);
    EXPECT_EQ(tavlo.notes[1].facts.timerAt, 46000.25);
    // The note is read first because the new word is built on its present flags. With the time set
    // before the flags, the note never has the new action together with its old time.
    EXPECT_EQ(tavlo.Codes(), (std::vector<std::int32_t>{TAVLO_CMD_READ_NOTE, TAVLO_CMD_SET_TIMER,
                                                        TAVLO_CMD_SET_FLAGS}));
    EXPECT_EQ(tavlo.notes[0].facts.flags, 0u);
  }

  // A time alone moves a running timer and leaves its flags.
  FakeTavlo running;
  running.notes = {{7, Facts(1, 0, 0, " ", (2u << 5) | (1u << 8)), ""}};
  running.notes[0].facts.fileName = "C:\\app.exe";
  ChangeTimer(running.Talk(), {7, 46001, std::nullopt, std::nullopt}, kNow);
  EXPECT_EQ(running.notes[0].facts.flags, (2u << 5) | (1u << 8));
  EXPECT_EQ(running.notes[0].facts.timerAt, 46001);
  // With neither an action nor a repeat to change, no flags command is sent at all.
  EXPECT_EQ(running.Codes(), (std::vector<std::int32_t>{TAVLO_CMD_READ_NOTE, TAVLO_CMD_SET_TIMER}));

  // A time alone on a note without a timer would never fire: refused, nothing set.
  FakeTavlo idle;
  idle.notes = {{7, Facts(1, 0, 0, " ", 1u << 8), ""}};
  // A repeat is given, and the note has one already, but its action bits are 0. A repeat alone
  // does not make a timer, so this is refused like a bare time.
  EXPECT_THROW(ChangeTimer(idle.Talk(), {7, 46001, std::nullopt, kDaily}, kNow), CannotDo);
  EXPECT_EQ(idle.Codes(), std::vector<std::int32_t>{TAVLO_CMD_READ_NOTE});
  EXPECT_EQ(idle.notes[0].facts.timerAt, 0.0);

  // A reference Tavlo does not know.
  try {
    ChangeTimer(idle.Talk(), {8, 46001, kTimerBeep, std::nullopt}, kNow);
    ADD_FAILURE() << "not refused";
  } catch (const Refused& refused) {
    // Refused passes on the code Tavlo answered with and the block it was sent, unlike CannotDo,
    // which tavlo-cmd decides itself from what it has read.
    EXPECT_EQ(refused.code, TAVLO_RESULT_NO_NOTE);
    EXPECT_EQ(refused.sent.Handle, 8u);
  }
}

TEST(TavloCmdTimer, APastTimeOrALaunchWithNothingToLaunchIsRefusedBeforeAnythingIsSet) {
  const double now = 46000.5;  // 2025-12-08 12:00
  const double second = 1.0 / 86400;
  struct Case {
    const char* what;
    double at;
    std::optional<unsigned> action;
    std::uint32_t flags;  // the note's own
    std::string file;     // the note's linked file, "" for none
    // nullptr marks the rows that must go through. The time has to be later than now: now itself
    // is refused and one second more is taken. A launch needs a linked file whether it comes from
    // the request or from the note's own flags.
    const char* refusal;  // a part of the message; nullptr: done
  } cases[] = {
      {"a second ago", now - second, kTimerBeep, 0, "", "設定された時間は無効です"},
      {"now itself", now, kTimerFront, 0, "C:\\a.exe", "設定された時間は無効です"},
      {"years ago, the time alone", 45000, std::nullopt, 1u << 5, "", "設定された時間は無効です"},
      {"a second ahead", now + second, kTimerBeep, 0, "", nullptr},
      {"launch, nothing linked", now + 1, kTimerLaunch, 0, "", "関連付けられていない"},
      {"the note's own launch, nothing linked", now + 1, std::nullopt, 2u << 5, "",
       "関連付けられていない"},
      {"launch, linked", now + 1, kTimerLaunch, 0, "C:\\a.exe", nullptr},
      {"launch, linked to a name Shift-JIS lacks", now + 1, kTimerLaunch, 0, "C:\\😀.txt", nullptr},
      {"front, nothing linked", now + 1, kTimerFront, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTavlo tavlo;
    tavlo.notes = {{7, Facts(1, 0, 0, " ", c.flags), ""}};
    tavlo.notes[0].facts.fileName = c.file;
    try {
      ChangeTimer(tavlo.Talk(), {7, c.at, c.action, std::nullopt}, now);
      EXPECT_EQ(c.refusal, nullptr) << "not refused";
      EXPECT_EQ(tavlo.notes[0].facts.timerAt, c.at);
    } catch (const CannotDo& refused) {
      // Must stop the test here, since the next line would search for a null pointer if a row that
      // should pass was refused.
      ASSERT_NE(c.refusal, nullptr) << refused.what();
      EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos) << refused.what();
      // A refusal must leave the note as it was, both its time and its flags.
      EXPECT_EQ(tavlo.notes[0].facts.timerAt, 0.0);
      EXPECT_EQ(tavlo.notes[0].facts.flags, c.flags);
    }
  }
  // The past is said in exactly the words the timer tab says it in.
  try {
    // The temporary lives until the end of this whole statement, so the Exchange pointing to it is
    // good during the call. It has no notes, so the past time must be refused before the unknown
    // reference 7 is.
    ChangeTimer(FakeTavlo().Talk(), {7, now - 1, kTimerBeep, std::nullopt}, now);
    ADD_FAILURE() << "not refused";
  } catch (const CannotDo& refused) {
    EXPECT_STREQ(refused.what(), "設定された時間は無効です");
  }
}

TEST(TavloCmdParse, ATextLongerThanANoteHoldsIsRefusedBeforeAnythingIsSent) {
  const std::size_t most = TAVLO_MAX_NOTE_TEXT;
  struct Case {
    std::string text;
    // A text that does not end in a line feed counts one byte more, for the one the editor adds.
    // So most - 1 bytes without it come to exactly the limit, and most bytes without it are one
    // over.
    bool taken;
  } cases[] = {
      {std::string(most - 1, 'x') + "\n", true},  // the most there is
      {std::string(most - 1, 'x'), true},         // with the line feed the editor adds
      {std::string(most, 'x'), false},
      {std::string(most, 'x') + "\n", false},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"text", "1", c.text}, {"create", "--text", c.text}}) {
      SCOPED_TRACE(args[0] + " of " + std::to_string(c.text.size()) + " bytes");
      try {
        Request request = ParseRequest(args);
        EXPECT_TRUE(c.taken);
        EXPECT_FALSE(request.steps.empty());
      } catch (const UsageError& error) {
        EXPECT_FALSE(c.taken);
        EXPECT_NE(std::string(error.what()).find(kTextTooLong), std::string::npos) << error.what();
      }
    }
  }
  // An append is checked against the note as it is when it is sent.
  Request request = ParseRequest({"append", "7", "ab\n"});
  // Only the reference, the byte count and whether a line feed ends the text are kept for the
  // check; the count of 3 includes that line feed.
  ASSERT_TRUE(request.append);
  EXPECT_EQ(request.append->reference, 7u);
  EXPECT_EQ(request.append->bytes, 3u);
  EXPECT_TRUE(request.append->endsWithLineFeed);
}

TEST(TavloCmdAppend, ATextThatWouldPassTheLimitIsRefusedAfterReadingTheNotesSizeOnly) {
  const std::size_t most = TAVLO_MAX_NOTE_TEXT;
  struct Case {
    const char* what;
    // The note's size with its own final line feed, which the text built below has as its last
    // byte. Added to a note of most - 10, "1234567890" makes 10 + 1 for the editor's line feed,
    // one too many, while "123456789" makes 9 + 1 and fits.
    std::size_t noteBytes;
    std::string appended;
    bool fits;
  } cases[] = {
      {"up to the most", most - 10, "123456789\n", true},
      {"the editor's line feed passes it", most - 10, "1234567890", false},
      {"the line feed just fits", most - 10, "123456789", true},
      {"one byte over", most - 10, "1234567890\n", false},
      {"nothing to a full note", most, "", true},
      {"nothing to a note longer already (made elsewhere)", most + 5, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTavlo tavlo;
    tavlo.notes = {{7, Facts(1, 0, 0, " "), std::string(c.noteBytes - 1, 'n') + "\n"}};
    // The test for empty must come first, as back() on an empty string is undefined. Appending
    // nothing adds no line feed to the count either: a note of exactly the limit still passes.
    AppendCheck append{7, c.appended.size(), !c.appended.empty() && c.appended.back() == '\n'};
    try {
      CheckAppendFits(tavlo.Talk(), append);
      EXPECT_TRUE(c.fits);
    } catch (const CannotDo& refusal) {
      EXPECT_FALSE(c.fits);
      EXPECT_NE(std::string(refusal.what()).find(kTextTooLong), std::string::npos)
          << refusal.what();
    }
    // One question is enough however long the note is, because the first answer already carries
    // the total length.
    EXPECT_EQ(tavlo.Codes(), std::vector<std::int32_t>{TAVLO_CMD_READ_TEXT_UTF8});
  }
  FakeTavlo none;
  EXPECT_THROW(CheckAppendFits(none.Talk(), {8, 1, false}), Refused);
}

TEST(TavloCmdText, APrintedTextEndsWithOneLineFeed) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\n"},         {"a", "a\n"},     {"a\n", "a\n"},         {"a\n\n", "a\n\n"},
      {"a\r\n", "a\r\n"}, {"a\r", "a\r\n"}, {"一\n二", "一\n二\n"},
  };
  // A line feed is added only when the last byte is not one, so "a\n\n" keeps both of its own.
  // After a lone "\r" it completes the pair, and an empty text prints as an empty line.
  for (const auto& [text, printed] : cases) EXPECT_EQ(TextForPrinting(text), printed) << text;
}

}  // namespace
}  // namespace tavlo::cmd
