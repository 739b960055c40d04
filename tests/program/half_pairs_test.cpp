// A note is whole or gone, whatever order an engine brings its files in. A
// delete on one PC against an edit of one file on another leaves one file of
// the pair on every PC: the PC that sees a change in it makes the pair whole
// with the bytes it last knew; where no change is seen, the delete goes
// through. What a PC knows of a note outlives its run.
#include <gtest/gtest.h>

#include <cstdio>

#include "format/component_stream.h"
#include "format/line_list.h"
#include "pairs/half_pairs.h"
#include "store/folder_follow.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;
constexpr unsigned kHalfSettle = pairs::HalfPairs::kSettleMs;
// Long enough for a half pair to settle and its pair to be read again.
constexpr unsigned kHalfDecided = kHalfSettle + kSettle + 2 * kTick;

constexpr int kBlue = 0xFF0000;

// A note as it stood on every PC before the engines met.
const std::string kDa2 = NoteDa2(40, 60, 0, 8454143);
const std::string kDat = LabelStream("shared");

void WriteNote(const ProgramFolder& folder) {
  folder.Write("Label1.da2", kDa2);
  folder.Write("Label1.dat", kDat);
}

void Remove(const ProgramFolder& folder, const std::string& name) {
  std::remove((folder.Path() + name).c_str());
}

// This PC, in a shared folder, keeping its knowledge in a folder of its own.
struct SharedRun {
  explicit SharedRun(const ProgramFolder& folder, const ProgramFolder& data) : run(folder) {
    run.folderKind.shared = true;
    run.localDataDir = data.Path();
  }
  TavloRun run;
};

void ChangeText(TfrmMain& main, TfrmTavlo& note, const std::string& text) {
  main.StartEdit(note);
  note.reNaiyou.SetLines({text});
  main.CommitEdit(note);
}

TEST(HalfPairs, APairThatLostOneFileIsMadeWholeOrLetGoByWhatItHolds) {
  struct Case {
    const char* name;
    // What this PC does to note 1 before the engine comes.
    std::function<void(TfrmMain&, TfrmTavlo&)> here;
    // What the engine brings from elsewhere, then the file its delete took.
    std::function<void(const ProgramFolder&)> elsewhere;
    const char* gone;
    bool whole;  // the pair ends whole; else the note is deleted here too
    // What the whole note shows then.
    const char* text = nullptr;
    int color = 0;
  };
  const Case cases[] = {
      {"text changed here, the .da2 deleted elsewhere",
       [](TfrmMain& main, TfrmTavlo& note) { ChangeText(main, note, "mine"); }, nullptr,
       "Label1.da2", true, "mine\n", 8454143},
      {"moved here, the .dat deleted elsewhere",
       [](TfrmMain&, TfrmTavlo& note) { UserDrag(note.lbNaiyou, {{0, 0}, {30, 0}}); }, nullptr,
       "Label1.dat", true, "shared", 8454143},
      {"text changed elsewhere, the .da2 deleted by a third PC", nullptr,
       [](const ProgramFolder& folder) { folder.Write("Label1.dat", LabelStream("theirs")); },
       "Label1.da2", true, "theirs", 8454143},
      {"colour changed elsewhere, the .dat deleted by a third PC", nullptr,
       [](const ProgramFolder& folder) { folder.Write("Label1.da2", NoteDa2(40, 60, 0, kBlue)); },
       "Label1.dat", true, "shared", kBlue},
      {"nothing changed, the delete stopped half-way (.da2 gone)", nullptr, nullptr,
       "Label1.da2", false},
      {"nothing changed, the delete stopped half-way (.dat gone)", nullptr, nullptr,
       "Label1.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder, data;
    WriteNote(folder);
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = *main.FNoteList.at(0);
      if (c.here) c.here(main, note);
      std::map<std::string, std::string> before = folder.Files("Label");
      if (c.elsewhere) c.elsewhere(folder);
      Remove(folder, c.gone);
      pc.run.folderWatch.Report({"Label1.dat", "Label1.da2"});
      // While it waits it is shown and nothing is written.
      pc.run.backend.Advance(kHalfSettle - kTick);
      ASSERT_EQ(main.FNoteList.size(), 1u);
      EXPECT_FALSE(folder.Exists(c.gone));
      pc.run.backend.Advance(kHalfDecided);
      if (!c.whole) {
        EXPECT_TRUE(main.FNoteList.empty());
        EXPECT_EQ(folder.Names("Label"), std::vector<std::string>{});
        ASSERT_EQ(pc.run.posixFiles.bin.size(), 1u);
        return;
      }
      // Whole again, the missing file with the very bytes this PC last knew
      // of it: every PC writes the same version.
      ASSERT_TRUE(folder.Exists(c.gone));
      EXPECT_EQ(folder.Read(c.gone), before[c.gone]);
      ASSERT_EQ(main.FNoteList.size(), 1u);
      EXPECT_TRUE(pc.run.posixFiles.bin.empty());
      // With the change that kept the other file.
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), c.text);
      EXPECT_EQ(main.FNoteList[0]->Color(), static_cast<TColor>(c.color));


    });
  }
}

TEST(HalfPairs, WhatThisPCNeverHeldOrDidNotChangeIsNotWrittenWhileItWaits) {
  ProgramFolder folder, data;
  SharedRun pc(folder, data);
  WriteLog log;
  pc.run.files = &log;
  pc.run.Run([&](TfrmMain& main) {
    // Another PC's new note, its .dat first: it shows, and writes nothing
    // however long its .da2 takes.
    folder.Write("Label3.dat", LabelStream("new elsewhere"));
    pc.run.folderWatch.Report({"Label3.dat"});
    pc.run.backend.Advance(kHalfDecided * 2);
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_FALSE(folder.Exists("Label3.da2"));
    // A save with nothing changed (as a timer's or the exit's) is held too.
    main.SaveAllNotes();
    EXPECT_FALSE(folder.Exists("Label3.da2"));
    folder.Write("Label3.da2", NoteDa2(300, 200));
    pc.run.folderWatch.Report({"Label3.da2"});
    pc.run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(main.FNoteList[0]->Left(), 300);
    // Another lone .dat, gone again before its .da2 came: it closes.
    folder.Write("Label4.dat", LabelStream("gone again"));
    pc.run.folderWatch.Report({"Label4.dat"});
    pc.run.backend.Advance(kSettle + kTick);
    ASSERT_EQ(main.FNoteList.size(), 2u);
    Remove(folder, "Label4.dat");
    pc.run.folderWatch.Report({"Label4.dat"});
    pc.run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(main.FNoteList.size(), 1u);
  });
  for (const std::string& name : log.written) EXPECT_NE(name.rfind("Label", 0), 0u) << name;
}

TEST(HalfPairs, ADeleteElsewhereThatTakesOneFileAtATimeWritesNothingBack) {
  // Whatever form the files are in (another writer's label leaves out the
  // bounds, tag and hint this program stores), a note that changed nothing
  // here is not written while its files go one by one.
  format::Component theirs = format::ReadComponentStream(LabelStream("shared"));
  theirs.properties.push_back({"Font.Color", format::Value::Ident("clWindowText")});
  struct Case {
    const char* name;
    std::string dat;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"another writer's form, .da2 first", format::WriteComponentStream(theirs), "Label1.da2",
       "Label1.dat"},
      {"another writer's form, .dat first", format::WriteComponentStream(theirs), "Label1.dat",
       "Label1.da2"},
      {"the program's form, .da2 first", "", "Label1.da2", "Label1.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder, data;
    folder.Write("Label1.da2", kDa2);
    folder.Write("Label1.dat", c.dat.empty() ? kDat : c.dat);
    SharedRun pc(folder, data);
    WriteLog log;
    pc.run.files = &log;
    pc.run.Run([&](TfrmMain& main) {
      if (c.dat.empty()) {
        // Written once by this PC, long before the delete.
        UserDrag(main.FNoteList.at(0)->lbNaiyou, {{0, 0}, {5, 0}});
        ChangeText(main, *main.FNoteList.at(0), "shared");
        pc.run.folderWatch.Report({"Label1.dat", "Label1.da2"});
        pc.run.backend.Advance(kSettle + kTick);
        log.written.clear();
      }
      Remove(folder, c.first);
      pc.run.folderWatch.Report({c.first});
      pc.run.backend.Advance(kSettle * 3);
      main.SaveAllNotes();  // as a timer's or the exit's save
      Remove(folder, c.second);
      pc.run.folderWatch.Report({c.second});
      pc.run.backend.Advance(kSettle + kTick);
      EXPECT_TRUE(main.FNoteList.empty());
    });
    EXPECT_EQ(folder.Names("Label"), std::vector<std::string>{});
    for (const std::string& name : log.written) EXPECT_NE(name.rfind("Label", 0), 0u) << name;
  }
}

TEST(HalfPairs, AChangeHereToAWaitingHalfPairWritesItWhole) {
  ProgramFolder folder, data;
  WriteNote(folder);
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.at(0);
    Remove(folder, "Label1.dat");
    pc.run.folderWatch.Report({"Label1.dat"});
    pc.run.backend.Advance(kSettle + kTick);
    ASSERT_FALSE(folder.Exists("Label1.dat"));
    UserDrag(note.lbNaiyou, {{0, 0}, {25, 0}});
    EXPECT_EQ(folder.DatCaption(1), "shared");
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), "65");
    // Its own now: the wait's end decides nothing more.
    pc.run.backend.Advance(kHalfDecided);
    EXPECT_EQ(main.FNoteList.size(), 1u);
    EXPECT_TRUE(folder.Exists("Label1.dat"));
  });
}

TEST(HalfPairs, AtExitAWaitingHalfPairWithAChangeMadeHereIsWrittenWhole) {
  ProgramFolder folder, data;
  WriteNote(folder);
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain& main) {
    ChangeText(main, *main.FNoteList.at(0), "mine");
    Remove(folder, "Label1.da2");
    pc.run.folderWatch.Report({"Label1.da2"});
    pc.run.backend.Advance(kSettle + kTick);
    EXPECT_FALSE(folder.Exists("Label1.da2"));
  });
  EXPECT_EQ(folder.Read("Label1.da2"), kDa2);
  EXPECT_EQ(folder.DatCaption(1), "mine\n");
}

TEST(HalfPairs, AStartResolvesAHalfPairAsARunningProgramDoes) {
  // This PC moved the note, and ended; the engine then took the .dat for a
  // delete made elsewhere. The next start knows the .dat it last had.
  struct Case {
    const char* name;
    bool knowledge;
    bool whole;
  };
  const Case cases[] = {
      {"with this PC's knowledge", true, true},
      // A new PC, or a lost cache: a .da2 alone says nothing of a note.
      {"without it", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder, data;
    WriteNote(folder);
    {
      SharedRun pc(folder, data);
      pc.run.Run([&](TfrmMain& main) { UserDrag(main.FNoteList.at(0)->lbNaiyou, {{0, 0}, {30, 0}}); });
    }
    std::string moved = folder.Read("Label1.da2");
    Remove(folder, "Label1.dat");
    ProgramFolder otherData;
    SharedRun pc(folder, c.knowledge ? data : otherData);
    pc.run.Run([&](TfrmMain& main) {
      pc.run.backend.Advance(kHalfDecided);
      ASSERT_EQ(main.FNoteList.size(), c.whole ? 1u : 0u);
      if (!c.whole) return;
      EXPECT_EQ(folder.Read("Label1.dat"), kDat);
      EXPECT_EQ(main.FNoteList[0]->Left(), 70);
    });
    // Nothing is deleted for want of knowledge.
    EXPECT_EQ(folder.Read("Label1.da2"), moved);
  }
}

TEST(HalfPairs, ALoneDatAtAStartShowsItsLastKnownPlaceAndIsMadeWhole) {
  struct Case {
    const char* name;
    bool knowledge;
  };
  const Case cases[] = {
      // Where it was: the .da2 this PC last knew.
      {"with this PC's knowledge", true},
      // The safe side: whole, from what it shows.
      {"without it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder, data;
    WriteNote(folder);
    {
      SharedRun pc(folder, data);
      pc.run.Run([&](TfrmMain& main) { ChangeText(main, *main.FNoteList.at(0), "mine"); });
    }
    Remove(folder, "Label1.da2");
    ProgramFolder otherData;
    SharedRun pc(folder, c.knowledge ? data : otherData);
    pc.run.Run([&](TfrmMain& main) {
      ASSERT_EQ(main.FNoteList.size(), 1u);
      int shown = main.FNoteList[0]->Left();
      if (c.knowledge) {
        EXPECT_EQ(shown, 40);
      }
      EXPECT_FALSE(folder.Exists("Label1.da2"));
      pc.run.backend.Advance(kHalfDecided);
      ASSERT_TRUE(folder.Exists("Label1.da2"));
      if (c.knowledge) {
        EXPECT_EQ(folder.Read("Label1.da2"), kDa2);
      }
      EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), IntToStr(shown));
      EXPECT_EQ(folder.DatCaption(1), "mine\n");
    });
  }
}

}  // namespace
}  // namespace tavlo::testing
