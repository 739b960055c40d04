// A note label's stream as plain data: what is stored comes back field for
// field, nothing is invented, and a bad value spoils the whole stream.
#include <gtest/gtest.h>

#include <optional>

#include "base/errors.h"
#include "format/component_stream.h"
#include "format/note_label_data.h"
#include "store/default_files.h"
#include "support/shift_jis_bytes.h"
#include "ui/dialogs.h"

namespace tavlo::format {
namespace {

// Equality is checked on the whole struct after writing and reading, so a field lost on either way
// fails here. The values include a negative place, a line break in the caption and two font styles
// joined in one set.
TEST(NoteLabelData, EveryFieldComesBackAndNoneIsInvented) {
  NoteLabelData full;
  full.name = "lbNaiyou";
  full.tag = 7;
  full.left = -1;
  full.top = 2;
  full.width = 300;
  full.height = 40;
  full.hint = "No.7";
  full.align = Align::Client;
  full.autoSize = false;
  full.caption = "本文\r\n二行目";
  full.color = clWhite;
  full.font = {0, 0x123456, -20, "Arial", FontPitch::Fixed, fsItalic | fsStrikeOut};
  full.parentColor = false;
  full.parentFont = false;
  full.parentShowHint = false;
  full.popupMenu = "frmMain.PopupMenu1";
  full.showHint = true;
  full.transparent = true;
  full.visible = false;
  full.wordWrap = true;
  EXPECT_EQ(ReadNoteLabel(WriteNoteLabel(full)), full);

  // Only the name is set. A reader that filled in a default colour or size for a field missing
  // from the stream would make the two structs differ.
  NoteLabelData bare;
  bare.name = "lbNaiyou";
  EXPECT_EQ(ReadNoteLabel(WriteNoteLabel(bare)), bare);
}

TEST(NoteLabelData, AnyTextComesBackAndShiftJisTextsAreStoredAsAlways) {
  struct Case {
    const char* caption;
    const char* fontName;
    // Caption and font name share the expected type in each row; one character Shift-JIS lacks is
    // enough to turn a text into a WideString.
    ValueType stored;  // of both
  } cases[] = {
      {"本文\r\n二行目", "ＭＳ Ｐゴシック", ValueType::String},
      {"Café €5 ✓ 한국어 简体", "맑은 고딕", ValueType::WideString},
      {"😀\r\n", "Segoe UI Emoji ✓", ValueType::WideString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    NoteLabelData label;
    label.name = "lbNaiyou";
    label.hint = "No.3";
    label.caption = c.caption;
    label.font.name = c.fontName;
    const std::string stream = WriteNoteLabel(label);
    EXPECT_EQ(ReadNoteLabel(stream), label);
    // The round trip above would pass with either string type, so the raw component is read as
    // well to see how the texts were stored.
    const Component stored = ReadComponentStream(stream);
    EXPECT_EQ(stored.Find("Caption")->type, c.stored);
    EXPECT_EQ(stored.Find("Font.Name")->type, c.stored);
    // The hint stays a plain String beside a WideString caption: the type is chosen for each
    // value, not for the whole label.
    EXPECT_EQ(*stored.Find("Hint"), Value::String("No.3"));
    if (c.stored == ValueType::String) {
      // The bytes a note of Shift-JIS text always had on disk.
      EXPECT_EQ(*stored.Find("Caption"), Value::String(test::Sjis(c.caption)));
      EXPECT_EQ(*stored.Find("Font.Name"), Value::String(test::Sjis(c.fontName)));
    }
  }
}

TEST(NoteLabelData, ReadingRules) {
  // Builds a label stream holding just the given properties, so a test can store what
  // WriteNoteLabel would not write, such as Font.Size.
  auto read = [](std::vector<Property> properties) {
    return ReadNoteLabel(WriteComponentStream(Component{"TLabel", "x", std::move(properties), {}}));
  };
  // Points at 96 dots per inch; the last of Size and Height wins.
  EXPECT_EQ(read({{"Font.Size", Value::Int(12)}}).font.height, -16);
  // The 12 points above give 12 * 96 / 72 = 16, kept as the negative height -16. Here the Height
  // that follows replaces it with -9.
  EXPECT_EQ(read({{"Font.Size", Value::Int(12)}, {"Font.Height", Value::Int(-9)}}).font.height, -9);
  EXPECT_EQ(read({{"PopupMenu", Value::Nil()}}).popupMenu, std::nullopt);
  // Properties of a label that the program does not keep, font details too.
  NoteLabelData skipped = read({{"Layout", Value::Ident("tlCenter")},
                                {"Font.Quality", Value::Ident("fqDraft")},
                                {"Caption", Value::String("x")}});
  EXPECT_EQ(skipped.caption, "x");
  // A skipped font detail must not leave a font behind: the label still counts as one without font
  // values of its own.
  EXPECT_TRUE(skipped.font.Empty());

  // Each stream is well formed as a component; what is wrong is the type of a value, an unknown
  // name in it, or the kind of component. Reading has to throw StreamError for these rather than
  // return a label with the bad field left out.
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
      {"not a label", store::WriteFontDialog(ui::FontDialog{})},
  };
  for (const Bad& b : bad) EXPECT_THROW(ReadNoteLabel(b.stream), StreamError) << b.name;
}

}  // namespace
}  // namespace tavlo::format
