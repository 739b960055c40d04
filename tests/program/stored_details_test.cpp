// Details of what the files give back: a font read over another font, the
// longest settings line a read hands out, an old label damaged part-way, and
// the file field of the properties dialog's recovery tab.
#include <gtest/gtest.h>

#include "base/utf.h"
#include "dialogs/prop_tavlo.h"
#include "format/component_stream.h"
#include "format/line_list.h"
#include "support/program_fixture.h"
#include "support/repeat.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::testing {
namespace {

using test::Sjis;

// Settings at 200, 240 whose layers are named 階層１ to 階層７.
std::vector<std::string> NumberedLayerSettings() {
  std::vector<std::string> lines = {"130", "177", "33", "200", "240", "0",
                                    "0",   "10",  " ",  " ",   " "};
  for (const char* name : {"階層１", "階層２", "階層３", "階層４", "階層５", "階層６", "階層７"})
    lines.push_back(Sjis(name));
  return lines;
}

TEST(StoredFonts, WhatTheWriterLeavesOutComesBackAsANewFontHasIt) {
  // A font of the default character set, the window-text colour and no style
  // stores none of the three; read over the program's bold red Shift-JIS
  // fonts it must not take theirs.
  Font plain{"Arial", -13, kDefaultCharset, clWindowText, 0};
  Font marked{"ＭＳ 明朝", -16, kShiftJisCharset, 0x0000FF, fsBold | fsItalic};
  ProgramFolder folder;
  TavloRun first(folder);
  first.Run([&](TfrmMain& main) {
    main.FontDialog1.Font = marked;
    main.btNew.NotifyClick();
    main.btNew.NotifyClick();
    TfrmTavlo& note = *main.FNoteList[0];
    note.lbNaiyou.SetFont(plain);
    main.SaveNote(note);
    ASSERT_EQ(main.FNoteList[1]->lbNaiyou.Font(), marked);
    // What the default font file holds at exit.
    main.FontDialog1.Font = plain;
  });
  const format::Component fontFile = format::ReadComponentStream(folder.Read("font.dat"));
  EXPECT_EQ(fontFile.Find("Font.Charset"), nullptr);
  EXPECT_EQ(fontFile.Find("Font.Color"), nullptr);
  EXPECT_EQ(fontFile.Find("Font.Style"), nullptr);

  TavloRun second(folder);
  second.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.FontDialog1.Font, plain);
    ASSERT_EQ(main.FNoteList.size(), 2u);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Font(), plain);
    EXPECT_EQ(main.FNoteList[1]->lbNaiyou.Font(), marked);
    main.FontDialog1.Font = marked;
  });
  TavloRun third(folder);
  third.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.FontDialog1.Font, marked);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Font(), plain);
  });
}

TEST(SettingsLines, AReadHandsOutAtMost4096BytesAndTheLineStaysWhole) {
  const std::string layerName = test::Repeat("あ", 2100);  // 4200 bytes in Shift-JIS
  const std::string cutName = test::Repeat("あ", 2048);
  const std::string reserved(5000, 'r');

  // Cut inside a double-byte character: its lead byte stays as read.
  const std::string oddName = "a" + layerName;
  std::string cutOdd = "a" + test::Repeat("あ", 2047);
  AppendUtf8(cutOdd, 0xDC82);

  std::vector<std::string> lines = NumberedLayerSettings();
  lines[9] = reserved;
  lines[12] = Sjis(layerName);
  lines[13] = Sjis(oddName);
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(lines));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.mnu3KaisouItems[2]->Caption, cutName);
    EXPECT_EQ(main.mnuKaisouItems[2]->Caption, cutName);
    EXPECT_EQ(main.mnu3KaisouItems[1]->Caption, "階層１");
    EXPECT_EQ(main.mnu3KaisouItems[3]->Caption, cutOdd);
  });
  // The layer name is written back as it was read; the line the program
  // never replaces keeps all of its bytes.
  const format::LineList saved = format::LineList::Parse(folder.Read("tavlo.xxx"));
  ASSERT_EQ(saved.Count(), 18u);
  EXPECT_EQ(saved.Get(12), cutName);
  EXPECT_EQ(saved.Get(9), reserved);
  EXPECT_EQ(format::LineList::StoredLines(folder.Read("tavlo.xxx"))[13],
            Sjis(oddName).substr(0, 4096));
}

TEST(SettingsLines, AnOldNoteLinkLongerThanARead) {
  const std::string link = "C:\\" + std::string(5000, 'd') + "\\a.exe";
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2({"Ver1.10", "177", "33", "", "", "", "", "70", "80", "150", "30",
                                 link, "0", "", ""}));
  folder.Write("Label1.dat", LabelStream("x"));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_EQ(main.FNoteList[0]->FFileName, link.substr(0, 4096));
  });
}

TEST(LegacyImport, AnOldLabelDamagedPartWayKeepsWhatCameBeforeTheDamage) {
  const Font font{"ＭＳ 明朝", -16, kShiftJisCharset, clWindowText, fsBold};
  format::Component label{"TLabel", "Label1", {}, {}};
  label.properties = {
      {"Caption", format::Value::Text("一番目のメモ")},
      {"Color", format::Value::Color(clWhite)},
      {"Font.Charset", format::Value::Charset(font.Charset)},
      {"Font.Height", format::Value::Int(font.Height)},
      {"Font.Name", format::Value::Text(font.Name)},
      {"Font.Style", format::Value::Set({"fsBold"})},
      {"WordWrap", format::Value::Bool(true)},
  };
  std::string stream = format::WriteComponentStream(label);
  // The value of WordWrap and the two list ends are lost.
  stream.resize(stream.size() - 3);

  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2({"Ver1.10", "177", "33", "", "", "", "", "70", "80", "150", "30",
                                 "C:\\one.exe", "0", "", ""}));
  folder.Write("Label1.dat", stream);
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ExpectNotes(main.FNoteList,
                {{"一番目のメモ", 70, 80, 150, 30, clWhite, 0, 0, "C:\\one.exe", " ", font}},
                "import");
  });
  // The damaged file is still kept aside, as any file not read whole.
  EXPECT_EQ(folder.Read("Unreadable-Label1.dat"), stream);
}

TEST(PropertiesDialog, TheRecoveryTabsFileFieldTakesTheOpenDialogsChoice) {
  const std::string chosen = "C:\\Users\\Zoë\\報告書–最終.docx";
  ProgramFolder folder;
  TavloRun run(folder);
  int opened = 0;
  bool confirm = true;
  run.backend.onOpenDialog = [&](std::string& fileName) {
    ++opened;
    fileName = chosen;
    return confirm;
  };
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    // No use of the dialog shows this tab; the test shows it.
    d.ShowOnlyTab(d.TabSheet4, 0);
    EXPECT_FALSE(d.edFileName.Enabled());
    EXPECT_FALSE(d.btOpen.Enabled());
    UserClick(d.chkFile);
    EXPECT_TRUE(d.lbFileName.Enabled());
    EXPECT_TRUE(d.edFileName.Enabled());
    ASSERT_TRUE(Reachable(d.btOpen));
    confirm = false;
    UserClick(d.btOpen);
    EXPECT_EQ(d.edFileName.Text(), "");
    confirm = true;
    UserClick(d.btOpen);
    EXPECT_EQ(d.edFileName.Text(), chosen);
    EXPECT_EQ(opened, 2);
    UserClick(d.chkFile);
    EXPECT_FALSE(d.btOpen.Enabled());
    EXPECT_FALSE(d.edFileName.Enabled());
    UserClick(d.btCancel);
  };
  run.Run([&](TfrmMain& main) {
    UserClick(main.btProp);
    // Nothing reads the field: no note and no setting changed.
    EXPECT_TRUE(main.FNoteList.empty());
  });
}

}  // namespace
}  // namespace tavlo::testing
