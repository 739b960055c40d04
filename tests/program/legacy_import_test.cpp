// Notes of the older format ("Ver1.10" settings holding every note's place,
// link, flags and timer) become notes of the current format at the first start.
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "format/line_list.h"
#include "support/date_time_text.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// The "legacy" fixture: notes 2, 5 and 9, a Label0.dat and a LabelA.dat.
// Note 2 is linked, on layer 2, with the auto-launch bit and a timer line
// that its flags do not ask for; note 5's left line is not a number; note 9's
// flags line is empty although its timer line holds a date.
const Font kMincho{"ＭＳ 明朝", -16, kShiftJisCharset, clWindowText, fsBold};
const std::vector<NoteExpectation> kImported = {
    {"二番目のメモ\n二行目", 100, 120, 200, 40, 0xC0FFC0, (2 << 16) | 1, 0, "C:\\tools\\app.exe",
     " ", kMincho},
    // Placed as a new note after note 1, in the old default size 160 x 40.
    {"五番目のメモ", (1024 - 160) / 2 + 10, (768 - 40) / 2 + 10, 160, 40, 0xFFC0C0, 0, 0, " ", " ",
     Font{"ＭＳ ゴシック", -14}},
    {"九番目のメモ", 300, 320, 150, 30, clWhite},
};

TEST(LegacyImport, EachNoteReadsTheEightLinesItsNumberNames) {
  // Every line of the old settings holds a value of its own, so a note that
  // read a neighbour's line would show it.
  ProgramFolder folder;
  folder.CopyFixture("legacy_lines");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ExpectNotes(
        main.FNoteList,
        {// Label3.dat: lines 23 to 29, a timer with seconds.
         {"三番目", 31, 32, 133, 34, 0xC0FFFF, 32 | (4 << 8), At("2003/04/05 6:07:08"),
          "C:\\three.exe"},
         // Label4.dat: lines 31 to 37, a timer without seconds.
         {"四番目", 41, 42, 143, 44, 0xC0FFFF, 32, At("2003/04/05 6:07"), "C:\\four.exe"}},
        "legacy_lines");
    EXPECT_TRUE(main.Timer1.Enabled());
  });
}

TEST(LegacyImport, OldNotesBecomeNotesOfTheCurrentFormat) {
  ProgramFolder folder;
  folder.CopyFixture("legacy");
  std::string labelA = folder.Read("LabelA.dat");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ExpectNotes(main.FNoteList, kImported, "import");
    EXPECT_TRUE(main.FNoteList[0]->lbNaiyou.Visible());
    EXPECT_FALSE(main.FLoading);
    EXPECT_FALSE(main.FNoteList[2]->FSettingUp);
    // Old notes 2, 5 and 9 are notes 1, 2 and 3 with both files each; the old
    // files and number 0 are gone; the name without a number is left as it was.
    EXPECT_EQ(folder.Names("Label"),
              (std::vector<std::string>{"Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat",
                                        "Label3.da2", "Label3.dat", "LabelA.dat"}));
    EXPECT_EQ(folder.Read("LabelA.dat"), labelA);
    // The settings in the current format, written together with the notes.
    EXPECT_EQ(main.Left(), 200);
    EXPECT_EQ(main.Top(), 240);
    EXPECT_EQ(main.FCurrentLayer, 0);
    EXPECT_EQ(main.FArrangeSpacing, 10);
    EXPECT_EQ(main.FDefaultWidth, 160);
    ASSERT_EQ(main.mmIni.Count(), 18u);
    EXPECT_EQ(main.mmIni.Get(0), "130");
    EXPECT_EQ(main.mmIni.Get(11), "階層１");
    format::LineList onDisk = format::LineList::Parse(folder.Read("tavlo.xxx"));
    EXPECT_EQ(onDisk.Lines(), main.mmIni.Lines());
  });
  // The auto-launch bit asks as at every start (an hour after system start).
  ASSERT_EQ(run.backend.messages.size(), 1u);
  EXPECT_EQ(run.backend.messages[0].text, "自動起動をしますか？");
  // A plain Yes/No box, without an icon.
  EXPECT_EQ(run.backend.messages[0].flags, ui::mbYesNo);
  EXPECT_TRUE(run.shell.launches.empty());

  // The next start loads the imported notes as they were, and the note whose
  // file name had no number as a note of the current format: none is lost.
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 4u);
    EXPECT_EQ(main.FNoteList[3]->lbNaiyou.Caption(), "名前に番号のないメモ");
    ExpectNotes({main.FNoteList.begin(), main.FNoteList.begin() + 3}, kImported, "next start");
  });
}

TEST(LegacyImport, AnUnreadableOldLabelIsKeptAsideNotDeleted) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2({"Ver1.10", "177", "33", "", "", "", "", "70", "80", "150", "30",
                                 "C:\\one.exe", "0", "", ""}));
  std::string broken = LabelStream("一番目").substr(0, 20);
  folder.Write("Label1.dat", broken);
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // The note keeps its place and link from its lines, with a new label's
    // text, font and colour.
    ExpectNotes(main.FNoteList, {{"", 70, 80, 150, 30, clBtnFace, 0, 0, "C:\\one.exe"}}, "import");
  });
  EXPECT_EQ(folder.Read("Unreadable-Label1.dat"), broken);
  ASSERT_EQ(run.backend.messages.size(), 1u);
  EXPECT_NE(run.backend.messages[0].text.find("Unreadable-Label1.dat"), std::string::npos);
}

TEST(LegacyImport, AStopAtAnyChangeToTheDiskImportsEveryNoteExactlyOnce) {
  // The settings change format in the same switch as the notes: a start after
  // a stop either imports again from untouched old files, or finds the notes
  // and settings of the current format; never new files read as old ones.
  ForEveryStop(
      [](const ProgramFolder& folder) { folder.CopyFixture("legacy"); },
      [](const ProgramFolder& folder, TfrmMain& main, int stop) {
        std::string context = "stopped after change " + std::to_string(stop);
        ASSERT_GE(main.FNoteList.size(), 3u) << context;
        if (main.FNoteList.size() == 4) {
          // Imported before the stop: the name without a number is
          // loaded now, as a note of its own.
          EXPECT_EQ(main.FNoteList[3]->lbNaiyou.Caption(), "名前に番号のないメモ") << context;
          EXPECT_FALSE(folder.Exists("LabelA.dat")) << context;
        } else {
          EXPECT_TRUE(folder.Exists("LabelA.dat")) << context;
        }
        ExpectNotes({main.FNoteList.begin(), main.FNoteList.begin() + 3}, kImported, context);
        EXPECT_FALSE(folder.Exists("Label5.dat") || folder.Exists("Label9.dat")) << context;
      });
}

}  // namespace
}  // namespace tavlo::testing
