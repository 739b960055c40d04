// Deleting a note: no question, and its files go to the Recycle Bin, or
// where no bin keeps them into the folder of deleted notes, under a name that
// a restore can never lay over a live note.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/command_client.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// The clock's start, 2023-03-15 12:00:00.
const char kDat1[] = "Label1-削除-20230315-120000.dat";
// Shares its stem with kDat1, because a deleted pair has to stay recognisable as one note after
// the renaming.
const char kDa21[] = "Label1-削除-20230315-120000.da2";

// Goes through the popup menu as a user would: a right click on the note's text comes first, then
// the item is taken by position. The name check stops a reordered menu from clicking something
// else. A failed ASSERT returns from this helper alone, so the caller still runs its own checks.
void DeleteFromMenu(TfrmMain& main, TfrmTavlo& note) {
  note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
  ui::MenuItem& item = main.PopupMenu1.Item(13);
  ASSERT_EQ(item.Name(), "mnuEnd");
  item.Click();
}

// Names the note by the reference the main window gives for it, and expects the OK result in the
// block that comes back.
void DeleteByCommand(TavloRun& run, TfrmMain& main, TfrmTavlo& note) {
  TavloCommandBlock block = Client(run, main).Send(
      TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = main.CommandReference(note); });
  EXPECT_EQ(block.Code, TAVLO_RESULT_OK);
}

TEST(Delete, BothFilesGoToTheRecycleBinByteForByteUnderANameNoNoteHolds) {
  struct Case {
    const char* how;
    // A plain function pointer, so the lambda in the table must stay without captures.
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
      // The bytes have to be read before the removal, since afterwards the files are gone from the
      // folder.
      std::string dat = folder.Read("Label1.dat"), da2 = folder.Read("Label1.da2");
      c.remove(run, main, note);
      ASSERT_EQ(main.FNoteList.size(), 1u) << c.how;
      // The outer list holds one entry for each move to the bin. A single entry with two files
      // therefore requires that the pair went together, with the ".dat" first.
      std::vector<std::vector<RecyclingFileSystem::Recycled>> bin = {{{kDat1, dat}, {kDa21, da2}}};
      EXPECT_EQ(run.posixFiles.bin, bin) << c.how;
      EXPECT_FALSE(folder.Exists("Label1.dat")) << c.how;
      EXPECT_FALSE(folder.Exists("Label1.da2")) << c.how;
      EXPECT_FALSE(folder.Exists(kDat1)) << c.how;
      // The remaining note keeps number 2 while the program runs; the gap at 1 is not closed by
      // the deletion.
      EXPECT_EQ(folder.DatCaption(2), "残る付箋\n") << c.how;
    });
    EXPECT_TRUE(run.backend.messages.empty()) << c.how << ": no question, no report";
  }
}

// The files of the folder of deleted notes, with their bytes.
std::map<std::string, std::string> DeletedFiles(const ProgramFolder& folder) {
  std::map<std::string, std::string> files;
  // With an error code the iterator does not throw when the folder does not exist; the loop then
  // runs zero times and the result is an empty map, as the case with a working bin expects.
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "削除済み", none))
    files[entry.path().filename()] = folder.Read("削除済み/" + entry.path().filename().string());
  return files;
}

TEST(Delete, WhereNoBinKeepsThemTheFilesGoToTheFolderOfDeletedNotes) {
  struct Case {
    const char* drive;
    bool hasBin, failMove;
    // What the bin and the folder of deleted notes hold: 'd' the ".dat",
    // 'a' the ".da2".
    const char *inBin, *inFolder;
  } cases[] = {
      {"a drive with a bin", true, false, "da", ""},
      {"a drive without a bin", false, false, "", "da"},
      {"a move to the bin that fails after the first file", true, true, "d", "a"},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    // Both switches are set before Run, so they hold for the whole session.
    run.posixFiles.hasBin = c.hasBin;
    run.posixFiles.failMove = c.failMove;
    // Declared outside the lambda because the expectations are built from it after the run has
    // ended.
    std::map<char, RecyclingFileSystem::Recycled> files;
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "消える付箋");
      NewNote(main, "残る付箋");
      files = {{'d', {kDat1, folder.Read("Label1.dat")}},
               {'a', {kDa21, folder.Read("Label1.da2")}}};
      DeleteFromMenu(main, note);
      ASSERT_EQ(main.FNoteList.size(), 1u) << c.drive;
    });
    // Turns the letters of the case into files: "da" gives the ".dat" then the ".da2", "d" the
    // ".dat" alone.
    std::vector<RecyclingFileSystem::Recycled> inBin;
    for (const char* f = c.inBin; *f; ++f) inBin.push_back(files[*f]);
    // An empty string must mean no move at all, which differs from a bin holding one move of zero
    // files.
    EXPECT_EQ(run.posixFiles.bin,
              inBin.empty() ? decltype(run.posixFiles.bin)() : decltype(run.posixFiles.bin){inBin})
        << c.drive;
    std::map<std::string, std::string> inFolder;
    for (const char* f = c.inFolder; *f; ++f) inFolder[files[*f].name] = files[*f].bytes;
    EXPECT_EQ(DeletedFiles(folder), inFolder) << c.drive;
    // The ".da2" sorts before the ".dat", as '2' comes before 't'.
    EXPECT_EQ(folder.Names("Label"), (std::vector<std::string>{"Label2.da2", "Label2.dat"}))
        << c.drive;
    EXPECT_TRUE(run.backend.messages.empty()) << c.drive;

    // The next start loads nothing from the folder of deleted notes.
    TavloRun again(folder);
    again.Run([&](TfrmMain& main) {
      ASSERT_EQ(main.FNoteList.size(), 1u) << c.drive;
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "残る付箋\n") << c.drive;
    });
    // The names carry the clock's start, so the pair is far from thirty days old and the clean-up
    // at a start leaves it.
    EXPECT_EQ(DeletedFiles(folder), inFolder) << c.drive;
  }
}

TEST(Delete, AStartRemovesTheDeletedNotesOlderThanThirtyDaysAndNothingElse) {
  // The clock's start is 2023-03-15 12:00:00.
  const char* const old[] = {"Label3-削除-20230213-115959.dat", "Label3-削除-20230213-115959.da2",
                             "Label4-削除-20220101-000000-2.dat"};
  // After the first, each name fails for one reason: too recent, another extension, a month 13, no
  // deletion stamp, or no likeness to a note file. In the old list, 11:59:59 is one second past
  // the limit, and the suffix "-2" does not protect a file.
  const char* const kept[] = {"Label5-削除-20230213-120000.dat",  // thirty days to the second
                              "Label6-削除-20230314-090000.da2",
                              "Label7-削除-20220101-000000.txt",
                              "Label8-削除-20221301-000000.dat",
                              "Label9.dat",
                              "メモ.txt"};
  ProgramFolder folder;
  std::filesystem::create_directory(folder.Path() + "削除済み");
  // Each file holds its own name as content, so comparing the maps also shows that the bytes are
  // unchanged.
  for (const char* name : old) folder.Write(std::string("削除済み/") + name, name);
  std::map<std::string, std::string> keep;
  for (const char* name : kept) {
    folder.Write(std::string("削除済み/") + name, name);
    keep[name] = name;
  }
  TavloRun run(folder);
  run.Run([](TfrmMain& main) { EXPECT_TRUE(main.FNoteList.empty()); });
  EXPECT_EQ(DeletedFiles(folder), keep);
}

TEST(Delete, APairPutBackFromTheBinLoadsAtTheNextStartBesideTheNoteThatTookItsNumber) {
  ProgramFolder folder;
  std::vector<RecyclingFileSystem::Recycled> recycled;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& first = NewNote(main, "first");
      // Unusual bounds, so that the later check can tell that the ".da2" came back along with the
      // text.
      first.SetBounds(50, 60, 200, 40);
      NewNote(main, "second");
      DeleteFromMenu(main, first);
      NewNote(main, "third");
    });
    ASSERT_EQ(run.posixFiles.bin.size(), 1u);
    // Copied out because the run and its bin end with this block.
    recycled = run.posixFiles.bin[0];
  }
  {
    // "second" and "third" become notes 1 and 2.
    TavloRun run(folder);
    // A start with no further steps is enough to close the gap in the numbers.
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
    EXPECT_EQ(std::make_pair(back.Left(), back.Top()), std::make_pair(50, 60));
    EXPECT_EQ(back.Width(), 200);
  });
  // The restored pair sorts first and takes number 1, which moves "second" to 2 and "third" to 3.
  // No text may be lost while the numbers shift.
  EXPECT_EQ(folder.DatCaption(1), "first\n");
  EXPECT_EQ(folder.DatCaption(2), "second\n");
  EXPECT_EQ(folder.DatCaption(3), "third\n");
  // The pair now lives under its new number, so the names from the bin must be gone; otherwise the
  // following start would load the note twice.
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
    EXPECT_EQ(run.posixFiles.bin[0][0].name, "Label1-削除-20230315-120000-2.dat");
    EXPECT_EQ(run.posixFiles.bin[0][1].name, "Label1-削除-20230315-120000-2.da2");
    EXPECT_EQ(folder.Read(kDat1), "restored");
  });
}

}  // namespace
}  // namespace tavlo::testing
