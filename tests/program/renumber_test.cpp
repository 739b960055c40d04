// The start-up load renumbers the notes 1 ... n: whatever moment it is stopped
// at, the next start finds every note exactly once, whole.
#include <gtest/gtest.h>

#include <map>

#include "base/convert.h"
#include "format/file_switch.h"
#include "format/line_list.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// Label1 "one", Label10 "ten", Label2 "two": listed in this order, the note of
// Label10 takes number 2 and that of Label2 number 3, so every name written
// was an unread note's old name.
void WriteOneTenTwo(const ProgramFolder& folder) {
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  const char* names[] = {"Label1", "Label10", "Label2"};
  const char* texts[] = {"one", "ten", "two"};
  for (int i = 0; i < 3; ++i) {
    folder.Write(std::string(names[i]) + ".da2", NoteDa2(10 * i, 10 * i));
    folder.Write(std::string(names[i]) + ".dat", LabelStream(texts[i]));
  }
}

std::vector<std::string> Captions(const TfrmMain& main) {
  std::vector<std::string> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->lbNaiyou.Caption());
  return out;
}

bool HasStagedOrJournal(const ProgramFolder& folder) {
  for (const std::string& name : folder.Names())
    if (name == format::kJournalName || os::MatchesPattern(name, "Label*.new")) return true;
  return false;
}

// The "renumber" fixture as every start must find it: Label1 stays, Label10
// and Label2 move onto names of unread notes, Label3 has no ".da2" and is
// placed as a new note after the third, Label5 cannot be read and is set
// aside, Label6.da2 belongs to no note and is left alone.
const std::vector<NoteExpectation> kRenumbered = {
    {"一番のメモ", 10, 20, 150, 30, 0xC0FFFF},
    {"十番のメモ\n二行目", 110, 120, 160, 40, 0xFFC0C0, 32, 45000.75, "C:\\tools\\ten.exe", "十番"},
    {"二番のメモ", 210, 220, 170, 50, 0xC0C0FF, (3 << 16) | (1 << 19), 0, " ", " ",
     Font{"ＭＳ 明朝", -16}},
    {"三番のメモ (da2 なし)", (1024 - 177) / 2 + 30, (768 - 33) / 2 + 30, 177, 33, 0xC0FFC0},
};
const std::vector<std::string> kRenumberedFolder = {"Label1.da2",
                                                    "Label1.dat",
                                                    "Label2.da2",
                                                    "Label2.dat",
                                                    "Label3.da2",
                                                    "Label3.dat",
                                                    "Label4.da2",
                                                    "Label4.dat",
                                                    "Label6.da2",
                                                    "Unreadable-Label5.da2",
                                                    "Unreadable-Label5.dat",
                                                    "color.dat",
                                                    "font.dat",
                                                    "tavlo.xxx"};

TEST(Renumber, AStopAtAnyChangeToTheDiskLosesAndDoublesNothing) {
  int changes = ForEveryStop([](const ProgramFolder& folder) { folder.CopyFixture("renumber"); },
                             [](const ProgramFolder& folder, TfrmMain& main, int stop) {
                               std::string context = "stopped after change " + std::to_string(stop);
                               ExpectNotes(main.FNoteList, kRenumbered, context);
                               EXPECT_EQ(folder.Names(), kRenumberedFolder) << context;
                             });
  // Set-aside, rewrites in place, staged files, journal, switch, exit.
  EXPECT_GT(changes, 15);
}

TEST(Renumber, AFolderAlreadyInOrderIsOnlyRewrittenInPlace) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  for (int n = 1; n <= 4; ++n) {
    folder.Write("Label" + std::to_string(n) + ".da2", NoteDa2(n, n));
    folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("note " + std::to_string(n)));
  }
  TavloRun run(folder);
  StoppingFileSystem disk(-1);
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 4u);
    // These labels lack what the program stores of a label (its number and
    // hint), but no one changed a note: nothing is written, nothing staged,
    // no journal, nothing renamed or deleted.
    EXPECT_EQ(disk.writes, 0);
    EXPECT_EQ(disk.renames, 0);
    EXPECT_EQ(disk.deletions, 0);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label4.da2")).Get(0), "4");
  });
}

TEST(Renumber, AJournalThatCannotBeTrustedDeletesNothing) {
  // A stop in the middle of a switch: Label10 is deleted already, the notes
  // of Label10 and Label2 wait as staged files. Which old files went is known
  // only from the journal; without a sound one, everything is kept.
  struct Case {
    const char* name;
    std::vector<std::string> journal;
  } cases[] = {
      {"cut short", {"Tavlo file switch 1", "remove Label10.dat", "remove Label10.da2"}},
      {"unknown line", {"Tavlo file switch 1", "remove Label10.dat", "move Label2.dat", "end"}},
      {"not a note", {"Tavlo file switch 1", "remove notes.txt", "replace Label2.dat", "end"}},
      {"another folder", {"Tavlo file switch 1", "remove ../Label1.dat", "end"}},
      {"replaced and removed",
       {"Tavlo file switch 1", "remove label2.dat", "replace Label2.dat", "end"}},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2(SettingsLines()));
    folder.Write("Label1.da2", NoteDa2(0, 0));
    folder.Write("Label1.dat", LabelStream("one"));
    folder.Write("Label2.da2", NoteDa2(20, 20));
    folder.Write("Label2.dat", LabelStream("two"));
    folder.Write("Label2.da2.new", NoteDa2(10, 10));
    folder.Write("Label2.dat.new", LabelStream("ten"));
    folder.Write("Label3.da2.new", NoteDa2(20, 20));
    folder.Write("Label3.dat.new", LabelStream("two"));
    folder.Write("tavlo.jnl", Da2(c.journal));
    folder.Write("notes.txt", "the user's own file");
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      EXPECT_EQ(Captions(main), (std::vector<std::string>{"one", "two"})) << c.name;
    });
    EXPECT_EQ(folder.Read("Unreadable-Label2.dat.new"), LabelStream("ten")) << c.name;
    EXPECT_EQ(folder.Read("Unreadable-tavlo.jnl"), Da2(c.journal)) << c.name;
    EXPECT_TRUE(folder.Exists("Unreadable-Label3.dat.new")) << c.name;
    EXPECT_TRUE(folder.Exists("notes.txt")) << c.name;
    EXPECT_FALSE(HasStagedOrJournal(folder)) << c.name;
    ASSERT_EQ(run.backend.messages.size(), 1u) << c.name;
    EXPECT_NE(run.backend.messages[0].text.find("Unreadable-Label2.dat.new"), std::string::npos);
  }
}

TEST(Renumber, AJournalLeftAfterItsSwitchWasDoneTouchesNothing) {
  // The switch moved every staged file in, but the journal could not be
  // deleted (another program held it). Since then the user made a note that
  // took a name the journal removes: running the journal again would delete it.
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  folder.Write("Label1.da2", NoteDa2(0, 0));
  folder.Write("Label1.dat", LabelStream("one"));
  folder.Write("Label2.da2", NoteDa2(10, 10));
  folder.Write("Label2.dat", LabelStream("ten"));
  folder.Write("Label3.da2", NoteDa2(20, 20));
  folder.Write("Label3.dat", LabelStream("new since"));
  folder.Write("tavlo.jnl", Da2({"Tavlo file switch 1", "remove Label3.dat", "remove Label3.da2",
                                 "replace Label2.dat", "replace Label2.da2", "end"}));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"one", "ten", "new since"}));
  });
  EXPECT_FALSE(HasStagedOrJournal(folder));
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(Renumber, StagedFilesWithoutAJournalAreThrownAway) {
  // A stop before the journal was written: the old files are all there.
  ProgramFolder folder;
  WriteOneTenTwo(folder);
  folder.Write("Label2.dat.new", LabelStream("ten"));
  folder.Write("~Label3.da2.new.tmp", "half");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"one", "ten", "two"}));
  });
  for (const std::string& name : folder.Names()) EXPECT_EQ(name.find(".new"), std::string::npos);
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(Renumber, CutShortStagedFilesWithoutAJournalAreThrownAwayUnread) {
  // A stop while staged files were written plainly leaves them cut short.
  // Whether this start stages files of its own or finds the folder in order
  // already, those leftovers are never read, and gone after it.
  struct Case {
    const char* name;
    void (*prepare)(const ProgramFolder&);
    std::vector<std::string> captions;
  } cases[] = {
      {"renumbering", WriteOneTenTwo, {"one", "ten", "two"}},
      {"in order",
       [](const ProgramFolder& folder) {
         folder.Write("tavlo.xxx", Da2(SettingsLines()));
         folder.Write("Label1.da2", NoteDa2(0, 0));
         folder.Write("Label1.dat", LabelStream("one"));
         folder.Write("Label2.da2", NoteDa2(10, 10));
         folder.Write("Label2.dat", LabelStream("two"));
       },
       {"one", "two"}},
  };
  auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    c.prepare(folder);
    std::string settings = folder.Read("tavlo.xxx");
    folder.Write("Label2.dat.new", half(LabelStream("ten")));
    folder.Write("Label2.da2.new", half(NoteDa2(10, 10)));
    folder.Write("Label3.da2.new", half(NoteDa2(20, 20)));
    folder.Write("Label4.dat.new", "");
    folder.Write("tavlo.xxx.new", half(Da2({"130", "1", "2"})));
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      EXPECT_EQ(Captions(main), c.captions);
      EXPECT_EQ(main.mmIni.Get(11), "一");
    });
    EXPECT_FALSE(HasStagedOrJournal(folder));
    EXPECT_FALSE(folder.Exists("tavlo.xxx.new"));
    EXPECT_TRUE(run.backend.messages.empty()) << "nothing to set aside";
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) { EXPECT_EQ(Captions(main), c.captions); });
  }
}

TEST(Renumber, AFailedWriteLeavesEveryNoteOnDiskForTheNextStart) {
  // The disk fills up while the staged label of the third note is written.
  // A plain write leaves what it got through on the disk, cut short.
  ProgramFolder folder;
  WriteOneTenTwo(folder);
  TavloRun run(folder);
  FailingFileSystem disk;
  disk.failWrite = FailingFileSystem::Names({"Label3.dat.new"});
  disk.reason = "ディスクがいっぱいです";
  disk.cutShort = true;
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    // Nothing changed on disk: the notes stay open under the numbers of the
    // files they came from, never under numbers whose files hold other
    // notes; the user is told.
    std::map<int, std::string> open;
    for (const TfrmTavlo* note : main.FNoteList) open[note->Number()] = note->lbNaiyou.Caption();
    EXPECT_EQ(open, (std::map<int, std::string>{{1, "one"}, {2, "two"}, {10, "ten"}}));
    EXPECT_FALSE(main.FLoading);
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("ディスクがいっぱいです"), std::string::npos);
    EXPECT_FALSE(HasStagedOrJournal(folder));
    EXPECT_EQ(main.mmIni.Get(11), "一");  // the settings were read and stay
    // A new note takes a number no note file has.
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->Number(), 11);
  });
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) {
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"one", "ten", kDefaultNoteText, "two"}));
  });
}

TEST(Renumber, ChangesWhileTheNotesLoadNeverReachAnUnreadNote) {
  ProgramFolder folder;
  WriteOneTenTwo(folder);
  std::string unreadTwo = folder.Read("Label2.dat");
  TavloRun run(folder);
  int made = 0;
  // Right after the note of Label10 appears as number 2, the user changes it
  // and deletes the first note, while Label2 still holds the unread "two".
  // The deleted note's own files go to the Recycle Bin, as at any delete.
  run.backend.onProcessMessages = [&](ui::Application& app) {
    if (++made != 2) return;
    auto& main = static_cast<TfrmMain&>(*app.MainForm());
    main.SaveNote(*main.FNoteList[1]);
    main.DeleteNote(*main.FNoteList[0]);
    EXPECT_EQ(folder.Read("Label2.dat"), unreadTwo);
    EXPECT_FALSE(folder.Exists("Label1.dat"));
    ASSERT_EQ(run.posixFiles.bin.size(), 1u);
    ASSERT_EQ(run.posixFiles.bin[0].size(), 2u);
    EXPECT_EQ(run.posixFiles.bin[0][0].bytes, LabelStream("one"));
  };
  run.Run([&](TfrmMain& m) { EXPECT_EQ(Captions(m), (std::vector<std::string>{"ten", "two"})); });
  TavloRun next(folder);
  next.Run([&](TfrmMain& m) { EXPECT_EQ(Captions(m), (std::vector<std::string>{"ten", "two"})); });
}

}  // namespace
}  // namespace tavlo::testing
