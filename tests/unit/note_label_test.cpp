// A note label's stream as plain data: what is stored comes back field for
// field, nothing is invented, and a bad value spoils the whole stream.
#include <gtest/gtest.h>

#include <optional>

#include "base/errors.h"
#include "store/component_stream.h"
#include "store/default_files.h"

namespace tavlo::store {
namespace {

TEST(NoteLabelData, EveryFieldComesBackAndNoneIsInvented) {
  NoteLabelData full;
  full.name = "lbNaiyou";
  full.tag = 7;
  full.left = -1;
  full.top = 2;
  full.width = 300;
  full.height = 40;
  full.hint = "No.7";
  full.align = ui::Align::Client;
  full.autoSize = false;
  full.caption = "本文\r\n二行目";
  full.color = clWhite;
  full.font = {0, 0x123456, -20, "Arial", ui::FontPitch::Fixed, ui::fsItalic | ui::fsStrikeOut};
  full.parentColor = false;
  full.parentFont = false;
  full.parentShowHint = false;
  full.popupMenu = "frmMain.PopupMenu1";
  full.showHint = true;
  full.transparent = true;
  full.visible = false;
  full.wordWrap = true;
  EXPECT_EQ(ReadNoteLabel(WriteNoteLabel(full)), full);

  NoteLabelData bare;
  bare.name = "lbNaiyou";
  EXPECT_EQ(ReadNoteLabel(WriteNoteLabel(bare)), bare);
}

TEST(NoteLabelData, ReadingRules) {
  auto read = [](std::vector<Property> properties) {
    return ReadNoteLabel(WriteComponentStream(Component{"TLabel", "x", std::move(properties), {}}));
  };
  // Points at 96 dots per inch; the last of Size and Height wins.
  EXPECT_EQ(read({{"Font.Size", Value::Int(12)}}).font.height, -16);
  EXPECT_EQ(read({{"Font.Size", Value::Int(12)}, {"Font.Height", Value::Int(-9)}}).font.height, -9);
  EXPECT_EQ(read({{"PopupMenu", Value::Nil()}}).popupMenu, std::nullopt);
  // Properties of a label that the program does not keep, font details too.
  NoteLabelData skipped = read({{"Layout", Value::Ident("tlCenter")},
                                {"Font.Quality", Value::Ident("fqDraft")},
                                {"Caption", Value::String("x")}});
  EXPECT_EQ(skipped.caption, "x");
  EXPECT_TRUE(skipped.font.Empty());

  struct Bad {
    const char* name;
    std::string stream;
  } bad[] = {
      {"caption as a number",
       WriteComponentStream({"TLabel", "x", {{"Caption", Value::Int(1)}}, {}})},
      {"unknown pitch",
       WriteComponentStream({"TLabel", "x", {{"Font.Pitch", Value::Ident("fpOdd")}}, {}})},
      {"unknown style",
       WriteComponentStream({"TLabel", "x", {{"Font.Style", Value::Set({"fsShadow"})}}, {}})},
      {"menu as a string",
       WriteComponentStream({"TLabel", "x", {{"PopupMenu", Value::String("m")}}, {}})},
      {"not a label", WriteFontDialog(ui::FontDialog{})},
  };
  for (const Bad& b : bad) EXPECT_THROW(ReadNoteLabel(b.stream), StreamError) << b.name;
}

}  // namespace
}  // namespace tavlo::store
