// A program folder that other computers write too (a network drive, a cloud
// engine's sync root, a Syncthing folder): notes keep their numbers, the
// copies an engine keeps of a clash are notes, and a change made elsewhere is
// merged with this PC's, never written over.
#include <gtest/gtest.h>

#include <filesystem>

#include "format/line_list.h"
#include "pairs/files_to_tell.h"
#include "support/failing_file_system.h"
#include "store/folder_follow.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;

// Syncthing names each copy by the second it met the clash: the two files of
// one note may differ by a second.
constexpr char kSyncthingDat[] = "Label5.sync-conflict-20261215-101010-ABCDEFG.dat";
constexpr char kSyncthingDa2[] = "Label5.sync-conflict-20261215-101011-ABCDEFG.da2";
constexpr char kOneDriveDat[] = "Label7-LAPTOP.dat";
constexpr char kDropboxDat[] = "Label9 (LAPTOP's conflicted copy 2026-12-15).dat";
constexpr char kDropboxDa2[] = "Label9 (LAPTOP's conflicted copy 2026-12-15).da2";
constexpr char kRestoredDat[] = "Label3-削除-20261214-090000.dat";
constexpr char kRestoredDa2[] = "Label3-削除-20261214-090000.da2";
// A ".da2" copy with no ".dat": no one can say whose it is.
constexpr char kLoneDa2[] = "Label2.sync-conflict-20261215-101010-ABCDEFG.da2";

std::vector<int> Numbers(const TfrmMain& main) {
  std::vector<int> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->Number());
  return out;
}

std::vector<std::string> Captions(const TfrmMain& main) {
  std::vector<std::string> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->lbNaiyou.Caption());
  return out;
}

std::vector<std::string> NoteWrites(const WriteLog& log) {
  std::vector<std::string> out;
  for (const std::string& name : log.written)
    if (os::MatchesPattern(name, "Label*")) out.push_back(name);
  return out;
}

// Two notes with gaps in their numbers, and a copy of every kind.
void WriteCopies(const ProgramFolder& folder) {
  folder.Write("Label2.dat", LabelStream("two"));
  folder.Write("Label2.da2", NoteDa2(20, 20));
  folder.Write("Label5.dat", LabelStream("five"));
  folder.Write("Label5.da2", NoteDa2(50, 50));
  folder.Write(kRestoredDat, LabelStream("restored"));
  folder.Write(kRestoredDa2, NoteDa2(30, 30));
  folder.Write(kSyncthingDat, LabelStream("five, other PC"));
  folder.Write(kSyncthingDa2, NoteDa2(55, 55));
  folder.Write(kOneDriveDat, LabelStream("laptop"));
  folder.Write(kDropboxDat, LabelStream("dropbox"));
  folder.Write(kDropboxDa2, NoteDa2(90, 90));
  folder.Write(kLoneDa2, NoteDa2(22, 22));
}

TEST(SharedFolder, AStartKeepsEveryNumberAndEveryNameAndWritesNothing) {
  // How the program learns the folder is shared: the system says so (a
  // network drive, a cloud engine's sync root), or Syncthing's marker is in
  // the folder or above it. A local folder renumbers as ever.
  enum class How { System, MarkerHere, MarkerAbove, Local };
  for (How how : {How::System, How::MarkerHere, How::MarkerAbove, How::Local}) {
    SCOPED_TRACE(static_cast<int>(how));
    ProgramFolder root;
    ProgramFolder folder(root.Path());
    if (how == How::MarkerHere) std::filesystem::create_directory(folder.Path() + ".stfolder");
    if (how == How::MarkerAbove) std::filesystem::create_directory(root.Path() + ".stfolder");
    WriteCopies(folder);
    std::map<std::string, std::string> before = folder.Files("Label");
    TavloRun run(folder);
    run.folderKind.shared = how == How::System;
    run.backend.messageAnswers = {ui::idOK};
    WriteLog log;
    run.files = &log;
    run.Run([&](TfrmMain& main) {
      // Every copy is a note; the Syncthing copy has its own ".da2"'s place
      // although the names differ by a second.
      // In the order they were listed, as anywhere.
      ASSERT_EQ(Captions(main), (std::vector<std::string>{"two", "restored", "five",
                                                          "five, other PC", "laptop", "dropbox"}));
      // Numbered by their files; the copies past every number in use.
      if (how != How::Local) {
        EXPECT_EQ(Numbers(main), (std::vector<int>{2, 6, 5, 7, 8, 9}));
      }
      TfrmTavlo& copy = *main.FNoteList[3];
      EXPECT_EQ(copy.Left(), 55);
      // What the load found is told once the window is there.
      EXPECT_TRUE(run.backend.messages.empty());
      run.backend.Advance(pairs::FilesToTell::kDelayMs);
      if (how == How::Local) return;
      EXPECT_EQ(NoteWrites(log), std::vector<std::string>{});
      // A copy saves under its own names, and only what changes: its label,
      // in another writer's form, holds the values the program would write.
      UserDrag(copy.lbNaiyou, {{0, 0}, {5, 0}});
      EXPECT_EQ(NoteWrites(log), (std::vector<std::string>{kSyncthingDa2}));
      log.written.clear();
      UserDrag(copy.lbNaiyou, {{0, 0}, {5, 0}});
      EXPECT_EQ(NoteWrites(log), std::vector<std::string>{kSyncthingDa2});
      EXPECT_EQ(format::LineList::Parse(folder.Read(kSyncthingDa2)).Get(0), "65");
      // A new note goes past every note and every note file.
      EXPECT_EQ(NewNote(main, "new").Number(), 10);
      EXPECT_EQ(folder.DatCaption(10), "new\n");
    });
    // The lone ".da2" copy is named once and left alone.
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find(kLoneDa2), std::string::npos);
    EXPECT_EQ(folder.Read(kLoneDa2), before[kLoneDa2]);
    if (how == How::Local) {
      // Renumbered into 1 ... 6; the copies' own names are gone.
      EXPECT_FALSE(folder.Exists(kSyncthingDat));
      EXPECT_FALSE(folder.Exists(kSyncthingDa2));
      EXPECT_EQ(folder.DatCaption(4), "five, other PC");
      EXPECT_EQ(format::LineList::Parse(folder.Read("Label4.da2")).Get(0), "55");
      continue;
    }
    std::map<std::string, std::string> after = folder.Files("Label");
    after.erase(kSyncthingDa2);
    after.erase(kSyncthingDat);
    after.erase("Label10.dat");
    after.erase("Label10.da2");
    before.erase(kSyncthingDa2);
    before.erase(kSyncthingDat);
    EXPECT_EQ(after, before);
  }
}

TEST(SharedFolder, ACopyThatCannotBeReadNowKeepsNoNoteFromItsNumber) {
  // The engine's copy of Label5 is locked: it waits under its own name, and
  // note 5 keeps its number and its files, and still follows them.
  ProgramFolder folder;
  folder.Write("Label5.dat", LabelStream("five"));
  folder.Write("Label5.da2", NoteDa2(50, 50));
  folder.Write(kSyncthingDat, LabelStream("five, other PC"));
  TavloRun run(folder);
  run.folderKind.shared = true;
  FailingFileSystem disk;
  disk.failRead = FailingFileSystem::Names({kSyncthingDat});
  run.files = &disk;
  run.backend.messageAnswers = {ui::idOK};
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(Numbers(main), std::vector<int>{5});
    folder.Write("Label5.dat", LabelStream("five, changed"));
    run.folderWatch.Report({"Label5.dat"});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(Captions(main), std::vector<std::string>{"five, changed"});
  });
  EXPECT_EQ(folder.Names("Label"),
            (std::vector<std::string>{"Label5.da2", "Label5.dat", kSyncthingDat}));
}

TEST(SharedFolder, CopiesThatAppearWhileRunningOpenUnderTheirOwnNames) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.backend.messageAnswers = {ui::idOK, ui::idOK};
  run.Run([&](TfrmMain& main) {
    NewNote(main, "one");
    // The engine's copy arrives a file at a time, the restored pair at once.
    folder.Write(kSyncthingDat, LabelStream("one, other PC"));
    run.folderWatch.Report({kSyncthingDat});
    run.backend.Advance(kSettle / 2);
    folder.Write(kSyncthingDa2, NoteDa2(55, 55));
    folder.Write(kRestoredDat, LabelStream("restored"));
    folder.Write(kRestoredDa2, NoteDa2(30, 30));
    folder.Write(kLoneDa2, NoteDa2(22, 22));
    run.folderWatch.Report({kSyncthingDa2, kRestoredDat, kRestoredDa2, kLoneDa2});
    run.backend.Advance(kSettle + kTick);
    ASSERT_EQ(Captions(main), (std::vector<std::string>{"one\n", "one, other PC", "restored"}));
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 2, 3}));
    TfrmTavlo& copy = *main.FNoteList[1];
    EXPECT_EQ(copy.Left(), 55);
    EXPECT_FALSE(folder.Exists("Label2.dat"));
    // Edited, it saves under its own names.
    main.StartEdit(copy);
    copy.reNaiyou.SetLines({"one, merged by hand"});
    main.CommitEdit(copy);
    EXPECT_EQ(format::LineList::Parse(folder.Read(kSyncthingDa2)).Get(0), "55");
    EXPECT_FALSE(folder.Exists("Label2.dat"));
    // A Label2 made elsewhere takes its number's place; the copy moves on.
    folder.Write("Label2.dat", LabelStream("two, elsewhere"));
    folder.Write("Label2.da2", NoteDa2(20, 20));
    run.folderWatch.Report({"Label2.dat", "Label2.da2"});
    // The lone copy changes again: it is not named a second time.
    folder.Write(kLoneDa2, NoteDa2(23, 23));
    run.folderWatch.Report({kLoneDa2});
    run.backend.Advance(kSettle + kTick);
    // In the order the notes came; the new Label2 last.
    ASSERT_EQ(Captions(main), (std::vector<std::string>{"one\n", "one, merged by hand\n",
                                                        "restored", "two, elsewhere"}));
    // Past every note file: the copy's own name holds a 5.
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 6, 3, 2}));
    // The copy's files go: its note closes.
    std::remove((folder.Path() + kSyncthingDat).c_str());
    std::remove((folder.Path() + kSyncthingDa2).c_str());
    run.folderWatch.Report({kSyncthingDat, kSyncthingDa2});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(Numbers(main), (std::vector<int>{1, 3, 2}));
    run.backend.Advance(pairs::FilesToTell::kDelayMs);
  });
  // The lone copy, named once; the copy that opened is gone by then, and
  // not named at all.
  ASSERT_EQ(run.backend.messages.size(), 1u);
  const std::string& told = run.backend.messages[0].text;
  size_t at = told.find(kLoneDa2);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(told.find(kLoneDa2, at + 1), std::string::npos);
  EXPECT_EQ(told.find(kSyncthingDat), std::string::npos);
}

TEST(SharedFolder, ACopyTooLargeForANoteThatArrivesWhileRunningIsSetAsideAndToldOf) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main, "one");
    folder.Write(kSyncthingDat, LabelStream(std::string(5u << 20, 'x')));
    folder.Write(kSyncthingDa2, NoteDa2(55, 55));
    run.folderWatch.Report({kSyncthingDat, kSyncthingDa2});
    run.backend.Advance(kSettle + kTick);
    EXPECT_EQ(main.FNoteList.size(), 1u);
    // Not inside the follow: with the other files told of, a while later.
    EXPECT_TRUE(run.backend.messages.empty());
    run.backend.Advance(pairs::FilesToTell::kDelayMs);
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find(std::string("Unreadable-") + kSyncthingDat),
              std::string::npos);
    EXPECT_FALSE(folder.Exists(kSyncthingDat));
    EXPECT_TRUE(folder.Exists(std::string("Unreadable-") + kSyncthingDat));
  });
}

// The ".da2" of note 1 as it is now, with one line changed.
std::string Da2With(const ProgramFolder& folder, size_t line, const std::string& value) {
  format::LineList lines = format::LineList::Parse(folder.Read("Label1.da2"));
  lines.Replace(line, value);
  return lines.Serialize();
}

TEST(SharedFolder, AWriteAfterAnUnseenChangeTakesItFirstValueByValue) {
  // Another PC set the text and the key; the engine brought them, but the
  // watch has not told yet when the user drags the note here.
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "before");
    int top = note.Top();
    folder.Write("Label1.da2", Da2With(folder, 8, "key from there"));
    folder.Write("Label1.dat", LabelStream("text from there\n"));
    UserDrag(note.lbNaiyou, {{0, 0}, {7, 0}});
    int left = note.Left();
    EXPECT_EQ(note.lbNaiyou.Caption(), "text from there\n");
    EXPECT_EQ(note.FExternalName, "key from there");
    format::LineList da2 = format::LineList::Parse(folder.Read("Label1.da2"));
    EXPECT_EQ(da2.Get(0), std::to_string(left));
    EXPECT_EQ(da2.Get(2), std::to_string(top));
    EXPECT_EQ(da2.Get(8), "key from there");
    EXPECT_EQ(folder.DatCaption(1), "text from there\n");
    EXPECT_EQ(main.FNoteList.size(), 1u);
  });
}

TEST(SharedFolder, ATextChangedOnBothSidesEndsAsTwoNotes) {
  // The other text arrives unseen before the user's commit, or while the
  // user's editor is open on the note.
  for (bool reported : {false, true}) {
    SCOPED_TRACE(reported ? "while editing" : "unseen");
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "before");
      main.StartEdit(note);
      note.reNaiyou.SetLines({"mine"});
      folder.Write("Label1.dat", LabelStream("theirs\n"));
      folder.Write("Label1.da2", Da2With(folder, 6, "65280"));
      if (reported) {
        // Taken at once into the hidden label, under the open editor.
        run.folderWatch.Report({"Label1.dat", "Label1.da2"});
        run.backend.Advance(kSettle + kTick);
        EXPECT_EQ(note.lbNaiyou.Caption(), "theirs\n");
        EXPECT_FALSE(note.lbNaiyou.Visible());
        EXPECT_TRUE(note.reNaiyou.Visible());
        EXPECT_EQ(note.reNaiyou.Lines(), std::vector<std::string>{"mine"});
      }
      main.CommitEdit(note);
      // The other text's note is on disk at once, and opens from the follow.
      EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
      run.backend.Advance(kSettle + kTick);
      ASSERT_EQ(Captions(main), (std::vector<std::string>{"mine\n", "theirs\n"}));
      TfrmTavlo& other = *main.FNoteList[1];
      // Beside it, as a copy is placed; the colour set there is on both.
      EXPECT_EQ(other.Left(), note.Left() + 10);
      EXPECT_EQ(other.Top(), note.Top() + 10);
      EXPECT_EQ(note.Color(), 65280);
      EXPECT_EQ(other.Color(), 65280);
      EXPECT_EQ(folder.DatCaption(1), "mine\n");
      EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
    });
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

TEST(SharedFolder, ASaveOfEveryNoteThatOpensANoteGoesOnSafely) {
  // The user's text could not be written (a full disk); meanwhile another
  // PC changed that note's text. The arrangement then saves every note, and
  // that save opens the other text as a note of its own. (Every note is
  // saved after an arrangement, and at the end of the program.)
  ProgramFolder folder;
  TavloRun run(folder);
  FailingFileSystem disk;
  run.files = &disk;
  bool reached = false;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "before");
    NewNote(main, "second");
    // No room to spare: a note added on the way moves the list.
    main.FNoteList.shrink_to_fit();
    disk.failWrite = FailingFileSystem::Every();
    main.StartEdit(note);
    note.reNaiyou.SetLines({"mine"});
    // The failed save is told as the user's click would tell it.
    EXPECT_THROW(main.CommitEdit(note), FileError);
    disk.failWrite = nullptr;
    folder.Write("Label1.dat", LabelStream("theirs\n"));
    ASSERT_EQ(main.FNoteList.size(), 2u);
    main.SaveAllNotes();
    run.backend.Advance(kSettle + kTick);
    reached = true;
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"mine\n", "second\n", "theirs\n"}));
    EXPECT_EQ(folder.DatCaption(1), "mine\n");
    EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
  });
  EXPECT_TRUE(reached);
}

TEST(SharedFolder, ANewNoteGoesPastAPairMadeElsewhereThatIsNotFollowedYet) {
  // Shared, the number is chosen past the files; anywhere, a first write
  // that finds files it never knew moves on.
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    ProgramFolder folder;
    TavloRun run(folder);
    run.folderKind.shared = shared;
    run.Run([&](TfrmMain& main) {
      NewNote(main, "one");
      folder.Write("Label2.dat", LabelStream("two, elsewhere"));
      folder.Write("Label2.da2", NoteDa2(20, 20));
      EXPECT_EQ(NewNote(main, "here").Number(), 3);
      EXPECT_EQ(folder.DatCaption(2), "two, elsewhere");
      run.folderWatch.Report({"Label2.dat", "Label2.da2"});
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(Captions(main), (std::vector<std::string>{"one\n", "here\n", "two, elsewhere"}));
    });
  }
}

}  // namespace
}  // namespace tavlo::testing
