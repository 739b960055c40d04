// Deleting a note: no question, and its files go to the Recycle Bin under a
// name that a restore can never lay over a live note.
#include <gtest/gtest.h>

#include "support/command_client.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// The clock's start, 2023-03-15 12:00:00.
const char kDat1[] = "Label1-削除-20230315-120000.dat";
// Both names hold the number 1 and the clock's start, so they fit only a test that deletes note 1
// before the clock has moved.
const char kDa21[] = "Label1-削除-20230315-120000.da2";

// The click itself carries no note, so the right press on the label has to come first: nothing
// else here tells the shared menu which note is meant. The name check guards the fixed index 13
// against items being added or moved. A failed ASSERT_EQ returns from this helper alone, and the
// calling test runs on with the note not deleted.
void DeleteFromMenu(TfrmMain& main, TfrmTavlo& note) {
  note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
  ui::MenuItem& item = main.PopupMenu1.Item(13);
  ASSERT_EQ(item.Name(), "mnuEnd");
  item.Click();
}

void DeleteByCommand(TavloRun& run, TfrmMain& main, TfrmTavlo& note) {
  TavloCommandBlock block = Client(run, main).Send(
      TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = main.CommandReference(note); });
  EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
}

TEST(Delete, BothFilesGoToTheRecycleBinByteForByteUnderANameNoNoteHolds) {
  struct Case {
    const char* how;
    void (*remove)(TavloRun&, TfrmMain&, TfrmTavlo&);
  } cases[] = {
      {"削除(&E)", [](TavloRun&, TfrmMain& main, TfrmTavlo& note) { DeleteFromMenu(main, note); }},
      {"the delete command", &DeleteByCommand},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "消える付箋");
      NewNote(main, "残る付箋");
      // Read before the deletion, because afterwards the folder no longer has the files to compare
      // the bin with.
      std::string dat = folder.Read("Label1.dat"), da2 = folder.Read("Label1.da2");
      c.remove(run, main, note);
      ASSERT_EQ(main.FNoteList.size(), 1u) << c.how;
      // One outer entry holds both files, so the comparison also fails if the pair reaches the bin
      // as two entries or with the .da2 before the .dat.
      std::vector<std::vector<RecyclingFileSystem::Recycled>> bin = {{{kDat1, dat}, {kDa21, da2}}};
      EXPECT_EQ(run.posixFiles.bin, bin) << c.how;
      EXPECT_FALSE(folder.Exists("Label1.dat")) << c.how;
      EXPECT_FALSE(folder.Exists("Label1.da2")) << c.how;
      EXPECT_FALSE(folder.Exists(kDat1)) << c.how;
      EXPECT_EQ(folder.DatCaption(2), "残る付箋\n") << c.how;
    });
    EXPECT_TRUE(run.backend.messages.empty()) << c.how << ": no question, no report";
  }
}

TEST(Delete, WithoutABinOrWhenTheMoveFailsTheFilesAreDeleted) {
  for (bool hasBin : {false, true}) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.posixFiles.hasBin = hasBin;
    // The first pass has no bin at all; the second has one whose move fails.
    run.posixFiles.failMove = hasBin;
    run.Run([&](TfrmMain& main) {
      DeleteFromMenu(main, NewNote(main, "gone"));
      std::vector<std::string> left = folder.Names("Label");
      // The streamed message is evaluated only when the expectation fails, so front() is never
      // called on an empty list.
      EXPECT_TRUE(left.empty()) << (hasBin ? "failed move" : "no bin") << ": " << left.front();
    });
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

TEST(Delete, APairPutBackFromTheBinLoadsAtTheNextStartBesideTheNoteThatTookItsNumber) {
  ProgramFolder folder;
  std::vector<RecyclingFileSystem::Recycled> recycled;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& first = NewNote(main, "first");
      first.SetBounds(50, 60, 200, 40);
      NewNote(main, "second");
      DeleteFromMenu(main, first);
      NewNote(main, "third");
    });
    ASSERT_EQ(run.posixFiles.bin.size(), 1u);
    // Kept outside the block, since the run and its bin end with it.
    recycled = run.posixFiles.bin[0];
  }
  {
    // "second" and "third" become notes 1 and 2.
    TavloRun run(folder);
    run.Run();
    ASSERT_EQ(folder.DatCaption(1), "second\n");
  }
  // The user puts the pair back: note 1 stays "second".
  for (const RecyclingFileSystem::Recycled& file : recycled) folder.Write(file.name, file.bytes);
  EXPECT_EQ(folder.DatCaption(1), "second\n");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    // Listed before "Label1.dat": '-' comes before '.'.
    TfrmTavlo& back = *main.FNoteList[0];
    EXPECT_EQ(back.lbNaiyou.Caption(), "first\n");
    // The text came from the .dat; place and width show that the .da2 of the restored pair was
    // read too.
    EXPECT_EQ(std::make_pair(back.Left(), back.Top()), std::make_pair(50, 60));
    EXPECT_EQ(back.Width(), 200);
  });
  // The start renumbers in listing order: the restored pair becomes 1, which pushes "second" from
  // 1 to 2 and "third" from 2 to 3.
  EXPECT_EQ(folder.DatCaption(1), "first\n");
  EXPECT_EQ(folder.DatCaption(2), "second\n");
  EXPECT_EQ(folder.DatCaption(3), "third\n");
  EXPECT_FALSE(folder.Exists(kDat1));
  EXPECT_FALSE(folder.Exists(kDa21));
}

TEST(Delete, ANameAlreadyTakenGetsANumberOfItsOwn) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "note");
    // A pair put back from the bin while the program runs, not loaded yet.
    folder.Write(kDat1, "restored");
    DeleteFromMenu(main, note);
    ASSERT_EQ(run.posixFiles.bin.size(), 1u);
    ASSERT_EQ(run.posixFiles.bin[0].size(), 2u);
    // Only the .dat name was taken, yet both files get the "-2", so the pair still shares one base
    // name.
    EXPECT_EQ(run.posixFiles.bin[0][0].name, "Label1-削除-20230315-120000-2.dat");
    EXPECT_EQ(run.posixFiles.bin[0][1].name, "Label1-削除-20230315-120000-2.da2");
    EXPECT_EQ(folder.Read(kDat1), "restored");
  });
}

}  // namespace
}  // namespace tavlo::testing
