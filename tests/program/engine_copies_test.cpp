// A sync engine keeps the version that lost a clash as a copy beside the
// note's file. The PC that wrote that version merges it into the note,
// value by value, and the copy goes; a copy no PC present can merge stays
// and is told once; a copy that holds the kept file goes on any PC.
#include <gtest/gtest.h>

#include "format/line_list.h"
#include "pairs/files_to_tell.h"
#include "store/folder_follow.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;
constexpr unsigned kTold = pairs::FilesToTell::kDelayMs;
constexpr int kYellow = 8454143;
constexpr int kBlue = 0xFF0000;

std::vector<std::string> Captions(const TfrmMain& main) {
  std::vector<std::string> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->lbNaiyou.Caption());
  return out;
}

struct SharedRun {
  SharedRun(const ProgramFolder& folder, const ProgramFolder& data) : run(folder) {
    run.folderKind.shared = true;
    run.localDataDir = data.Path();
  }
  TavloRun run;
};

std::string Left(const ProgramFolder& folder, const std::string& name) {
  return format::LineList::Parse(folder.Read(name)).Get(0);
}

TEST(EngineCopies, ThePCThatWroteACopysVersionMergesItValueByValue) {
  // This PC moved note 2; another PC, offline, set its colour. The engine
  // keeps the other PC's .da2 and this PC's as a copy.
  const char* const copies[] = {
      "Label2.sync-conflict-20261215-101010-AAAAAAA.da2",
      "Label2-PC-A.da2",
      "Label2 (PC-A's conflicted copy 2026-12-15).da2",
  };
  for (const char* copyName : copies) {
    SCOPED_TRACE(copyName);
    ProgramFolder folder, data;
    folder.Write("Label2.da2", NoteDa2(40, 60, 0, kYellow));
    folder.Write("Label2.dat", LabelStream("two"));
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = *main.FNoteList.at(0);
      UserDrag(note.lbNaiyou, {{0, 0}, {30, 0}});
      std::string mine = folder.Read("Label2.da2");
      folder.Write(copyName, mine);
      folder.Write("Label2.da2", NoteDa2(40, 60, 0, kBlue));
      pc.run.folderWatch.Report({"Label2.da2", copyName});
      pc.run.backend.Advance(kSettle + 2 * kTick);
      ASSERT_EQ(main.FNoteList.size(), 1u);
      EXPECT_EQ(main.FNoteList[0]->Left(), 70);
      EXPECT_EQ(main.FNoteList[0]->Color(), static_cast<TColor>(kBlue));
      EXPECT_EQ(Left(folder, "Label2.da2"), "70");
      EXPECT_EQ(format::LineList::Parse(folder.Read("Label2.da2")).Get(6), IntToStr(kBlue));
      // Merged first, then to the bin; nothing to tell.
      EXPECT_FALSE(folder.Exists(copyName));
      ASSERT_EQ(pc.run.posixFiles.bin.size(), 1u);
      EXPECT_EQ(pc.run.posixFiles.bin[0][0].bytes, mine);
      pc.run.backend.Advance(kTold);
    });
    EXPECT_TRUE(pc.run.backend.messages.empty());
  }
}

TEST(EngineCopies, ATextChangedOnBothSidesBecomesANoteOfItsOwn) {
  ProgramFolder folder, data;
  folder.Write("Label2.da2", NoteDa2(40, 60));
  folder.Write("Label2.dat", LabelStream("two"));
  const char copyName[] = "Label2.sync-conflict-20261215-101010-AAAAAAA.dat";
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList.at(0);
    main.StartEdit(note);
    note.reNaiyou.SetLines({"mine"});
    main.CommitEdit(note);
    folder.Write(copyName, folder.Read("Label2.dat"));
    folder.Write("Label2.dat", LabelStream("theirs"));
    pc.run.folderWatch.Report({"Label2.dat", copyName});
    pc.run.backend.Advance(kSettle + 2 * kTick);
    // The other text's note opens from the follow.
    pc.run.backend.Advance(kSettle + 2 * kTick);
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"theirs", "mine\n"}));
    EXPECT_FALSE(folder.Exists(copyName));
    // (Number 3 was the copy's while it was open: it is not given again.)
    EXPECT_EQ(folder.Names("Label"),
              (std::vector<std::string>{"Label2.da2", "Label2.dat", "Label4.da2", "Label4.dat"}));
  });
}

TEST(EngineCopies, CopiesOfAnotherPCsVersionStayAndAreToldOnceInOneMessage) {
  ProgramFolder folder, data;
  folder.Write("Label2.da2", NoteDa2(40, 60));
  folder.Write("Label2.dat", LabelStream("two"));
  const char atStart[] = "Label2-LAPTOP.da2";
  folder.Write(atStart, NoteDa2(90, 60));
  // Later, while the program runs, several at once, under every engine's name.
  const std::vector<std::string> later = {
      "Label2-DESKTOP.da2",
      "Label2 (TABLET's conflicted copy 2026-12-15).da2",
      "Label2.sync-conflict-20261215-101010-CCCCCCC.da2",
      "Label2.sync-conflict-20261215-101010-DDDDDDD.da2",
  };
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) {
      EXPECT_TRUE(pc.run.backend.messages.empty());  // none during the load
      pc.run.backend.Advance(kTold);
      EXPECT_EQ(main.FNoteList.at(0)->Left(), 40);
      if (start > 0) return;
      for (size_t i = 0; i < later.size(); ++i) folder.Write(later[i], NoteDa2(100 + int(i), 60));
      pc.run.folderWatch.Report(later);
      pc.run.backend.Advance(kSettle + 2 * kTick);
      pc.run.backend.Advance(kTold);
    });
    EXPECT_EQ(folder.Read(atStart), NoteDa2(90, 60));
    // The next start knows them all as they are: nothing to tell.
    ASSERT_EQ(pc.run.backend.messages.size(), start == 0 ? 2u : 0u);
    if (start > 0) continue;
    EXPECT_NE(pc.run.backend.messages[0].text.find(atStart), std::string::npos);
    for (const std::string& name : later)
      EXPECT_NE(pc.run.backend.messages[1].text.find(name), std::string::npos) << name;
  }
}

TEST(EngineCopies, ACopyThatHoldsTheKeptFileGoesOnAnyPC) {
  ProgramFolder folder, data;
  folder.Write("Label2.da2", NoteDa2(40, 60));
  folder.Write("Label2.dat", LabelStream("two"));
  const char copyName[] = "Label2.sync-conflict-20261215-101010-ZZZZZZZ.da2";
  folder.Write(copyName, NoteDa2(40, 60));
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain&) { pc.run.backend.Advance(kTold); });
  EXPECT_FALSE(folder.Exists(copyName));
  EXPECT_TRUE(pc.run.backend.messages.empty());
}

TEST(EngineCopies, ANumberMadeOnTwoPCsWhoseFilesLostOnDifferentPCsEndsAsTwoWholeNotes) {
  ProgramFolder folder, data;
  for (int n = 1; n <= 4; ++n) {
    folder.Write("Label" + IntToStr(n) + ".da2", NoteDa2(10 * n, 10 * n));
    folder.Write("Label" + IntToStr(n) + ".dat", LabelStream("note " + IntToStr(n)));
  }
  const char datCopy[] = "Label5.sync-conflict-20261215-101010-AAAAAAA.dat";
  const char da2Copy[] = "Label5.sync-conflict-20261215-101011-BBBBBBB.da2";
  SharedRun pc(folder, data);
  pc.run.Run([&](TfrmMain& main) {
    TfrmTavlo& mine = NewNote(main, "A's");
    ASSERT_EQ(mine.Number(), 5);
    int myLeft = mine.Left();
    // The other PC made its own note 5: its .dat won, this PC's .da2 won.
    folder.Write(datCopy, folder.Read("Label5.dat"));
    folder.Write("Label5.dat", LabelStream("B's"));
    folder.Write(da2Copy, NoteDa2(300, 300));
    pc.run.folderWatch.Report({"Label5.dat", datCopy, da2Copy});
    for (int i = 0; i < 3; ++i) pc.run.backend.Advance(kSettle + 2 * kTick);
    std::map<std::string, int> leftOf;
    for (const TfrmTavlo* note : main.FNoteList) leftOf[note->lbNaiyou.Caption()] = note->Left();
    EXPECT_EQ(leftOf.size(), 6u);
    EXPECT_EQ(leftOf["A's\n"], myLeft);
    EXPECT_EQ(leftOf["B's"], 300);
    EXPECT_EQ(folder.DatCaption(5), "B's");
    EXPECT_EQ(Left(folder, "Label5.da2"), "300");
    EXPECT_EQ(folder.DatCaption(6), "A's\n");
    EXPECT_EQ(Left(folder, "Label6.da2"), IntToStr(myLeft));
    EXPECT_FALSE(folder.Exists(datCopy));
    EXPECT_FALSE(folder.Exists(da2Copy));
  });
}

TEST(EngineCopies, ASplitStoppedAtAnyMomentEndsAsTwoWholeNotesAtTheNextStart) {
  const char datCopy[] = "Label2.sync-conflict-20261215-101010-AAAAAAA.dat";
  const char da2Copy[] = "Label2.sync-conflict-20261215-101011-BBBBBBB.da2";
  // This PC made note 2 and ended; the other PC made its own note 2, and
  // the engine let each file lose on a different PC.
  auto prepare = [&](const ProgramFolder& folder, const ProgramFolder& data) {
    folder.Write("Label1.da2", NoteDa2(10, 10));
    folder.Write("Label1.dat", LabelStream("one"));
    {
      SharedRun pc(folder, data);
      pc.run.Run([&](TfrmMain& main) { NewNote(main, "A's"); });
    }
    folder.Write(datCopy, folder.Read("Label2.dat"));
    folder.Write("Label2.dat", LabelStream("B's"));
    folder.Write(da2Copy, NoteDa2(300, 300));
  };
  int whole = 0;
  // The first run is never stopped: it counts the changes a split makes.
  for (int stop = -1; stop < 0 || stop <= whole; ++stop) {
    SCOPED_TRACE(stop);
    ProgramFolder folder, data;
    prepare(folder, data);
    {
      SharedRun pc(folder, data);
      StoppingFileSystem disk(stop);
      pc.run.files = &disk;
      pc.run.Run([&](TfrmMain&) { pc.run.backend.Advance(kSettle + 2 * kTick); });
      if (stop < 0) whole = disk.changes;
    }
    SharedRun pc(folder, data);
    pc.run.Run([&](TfrmMain& main) {
      for (int i = 0; i < 3; ++i) pc.run.backend.Advance(kSettle + 2 * kTick);
      std::multimap<std::string, int> shown;
      for (const TfrmTavlo* note : main.FNoteList)
        shown.emplace(note->lbNaiyou.Caption(), note->Left());
      EXPECT_EQ(shown.size(), 3u);
      EXPECT_EQ(shown.count("A's\n"), 1u);
      ASSERT_EQ(shown.count("B's"), 1u);
      EXPECT_EQ(shown.find("B's")->second, 300);
    });
    EXPECT_FALSE(folder.Exists(datCopy));
    EXPECT_FALSE(folder.Exists(da2Copy));
  }
  EXPECT_GT(whole, 2);
}

}  // namespace
}  // namespace tavlo::testing
