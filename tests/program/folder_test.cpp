// Whatever the folder holds under a note's name — a folder, a file that cannot
// be read or replaced, a hostile file, a folder that cannot be written — costs
// at most that note: never the other notes, never the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "format/component_stream.h"
#include "format/file_switch.h"
#include "format/line_list.h"
#include "format/note_reader.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

const char* const kLayerNames[] = {"一", "二", "三", "四", "五", "六", "七"};

// The settings file's bytes: the main window at 300, 400 and the layers named
// as kLayerNames.
std::string Settings() { return Da2(SettingsLines()); }

std::string NoteDa2(int left) {
  return Da2({std::to_string(left), "177", "20", "33", "0", "0", "8454143", " ",
              "key" + std::to_string(left), "32", "32"});
}

void WriteNote(const ProgramFolder& folder, int number, const std::string& text, int left) {
  folder.Write("Label" + std::to_string(number) + ".da2", NoteDa2(left));
  folder.Write("Label" + std::to_string(number) + ".dat", LabelStream(text));
}

void MakeDirectory(const ProgramFolder& folder, const std::string& name) {
  std::filesystem::remove(folder.Path() + name);
  std::filesystem::create_directory(folder.Path() + name);
  // Something inside, as a sync tool or an archive leaves it.
  std::ofstream(folder.Path() + name + "/inside.txt") << "not a note";
}

bool IsDirectory(const ProgramFolder& folder, const std::string& name) {
  return std::filesystem::is_directory(folder.Path() + name);
}

// Number -> text of the open notes.
std::map<int, std::string> OpenNotes(const TfrmMain& main) {
  std::map<int, std::string> notes;
  for (const TfrmTavlo* note : main.FNoteList) notes[note->Number()] = note->lbNaiyou.Caption();
  return notes;
}

bool HasStagedOrJournal(const ProgramFolder& folder) {
  for (const std::string& name : folder.Names())
    if (name == store::kJournalName || name.ends_with(".new")) return true;
  return false;
}

// The window's place and the layer names, as the settings file keeps them.
void ExpectSettingsKept(const ProgramFolder& folder, const std::string& context) {
  store::LineList lines = store::LineList::Parse(folder.Read("tavlo.xxx"));
  EXPECT_EQ(lines.Get(3), "300") << context;
  EXPECT_EQ(lines.Get(4), "400") << context;
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(lines.Get(11 + i), kLayerNames[i]) << context << " layer " << i + 1;
}

TEST(Folder, AFolderUnderANotesNameCostsNothingAtThisStartOrTheNext) {
  struct Case {
    const char* name;
    std::vector<int> notes;  // written as Label<N>
    const char* directory;
    std::map<int, std::string> numbered;  // after the start
    int newNote;                          // the number a new note takes
  };
  const Case cases[] = {
      // The notes keep 1, 2, 4: number 3 is the folder's.
      {"Label3.dat", {1, 2, 4}, "Label3.dat", {{1, "n1"}, {2, "n2"}, {4, "n4"}}, 5},
      // Note 2 cannot keep its number beside a folder "Label2.da2"; it moves,
      // and the folder stays where it is.
      {"Label2.da2", {1, 2, 4}, "Label2.da2", {{1, "n1"}, {3, "n2"}, {4, "n4"}}, 5},
      // A new note later skips the number too.
      {"Label3.da2", {1, 2}, "Label3.da2", {{1, "n1"}, {2, "n2"}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    for (int n : c.notes) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
    MakeDirectory(folder, c.directory);
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      TavloRun run(folder);
      run.Run([&](TfrmMain& main) {
        std::map<int, std::string> open = OpenNotes(main);
        EXPECT_EQ(open.size(), c.numbered.size());
        for (const auto& [number, text] : c.numbered) EXPECT_EQ(open[number], text) << number;
        // Each note kept its own place and key, whichever number it took.
        for (const TfrmTavlo* note : main.FNoteList) {
          int was = std::stoi(note->lbNaiyou.Caption().substr(1));
          // A note whose ".da2" name is the folder's has a new note's values.
          if ("Label" + std::to_string(was) + ".da2" == c.directory) continue;
          EXPECT_EQ(note->Left(), 10 * was);
          EXPECT_EQ(note->FExternalName, "key" + std::to_string(10 * was));
        }
        if (start == 2) {
          main.btNew.NotifyClick();
          EXPECT_EQ(main.FNoteList.back()->Number(), c.newNote);
        }
      });
      EXPECT_TRUE(IsDirectory(folder, c.directory));
      EXPECT_TRUE(folder.Exists(std::string(c.directory) + "/inside.txt"));
      EXPECT_FALSE(HasStagedOrJournal(folder));
      EXPECT_TRUE(run.backend.messages.empty()) << run.backend.messages[0].text;
      ExpectSettingsKept(folder, c.name);
    }
  }
}

TEST(Folder, ANoteThatCannotBeReadCostsOnlyItselfAndKeepsWhatItHolds) {
  struct Case {
    const char* name;
    std::set<std::string> unreadable, unrenamable;
    bool setAside;  // else left where it is
  };
  const Case cases[] = {
      {"locked .da2, set aside", {"Label2.da2"}, {}, true},
      {"locked .da2, cannot even be moved", {"Label2.da2"}, {"Label2.da2", "Label2.dat"}, false},
      {"locked .dat, cannot even be moved", {"Label2.dat"}, {"Label2.da2", "Label2.dat"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    for (int n : {1, 2, 3}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
    const std::string da2 = folder.Read("Label2.da2"), dat = folder.Read("Label2.dat");
    // Files another program holds open, or the user may not change.
    FailingFileSystem disk;
    disk.failRead = FailingFileSystem::Names(c.unreadable);
    disk.failRename = FailingFileSystem::Names(c.unrenamable);
    TavloRun run(folder);
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      std::map<int, std::string> open = OpenNotes(main);
      EXPECT_EQ(open.size(), 2u);
      EXPECT_EQ(open.count(2), c.setAside ? 1u : 0u) << "a note left in place keeps its number";
      main.btNew.NotifyClick();
      EXPECT_NE(main.FNoteList.back()->Number(), 2);
      ASSERT_EQ(run.backend.messages.size(), 1u);
      EXPECT_NE(run.backend.messages[0].text.find("Label2.da2"), std::string::npos)
          << run.backend.messages[0].text;
      EXPECT_NE(run.backend.messages[0].text.find("Label2.dat"), std::string::npos);
    });
    // Place, colour, link, key and timer are still on disk, byte for byte.
    std::string prefix = c.setAside ? "Unreadable-" : "";
    EXPECT_EQ(folder.Read(prefix + "Label2.da2"), da2);
    EXPECT_EQ(folder.Read(prefix + "Label2.dat"), dat);
    ExpectSettingsKept(folder, c.name);
  }
}

TEST(Folder, AJournalThatCannotBeFinishedNeverCostsTheSettings) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  WriteNote(folder, 1, "n1", 10);
  // An earlier start was stopped while note 4 moved to number 3; the name
  // cannot be replaced now.
  folder.Write("Label3.da2.new", NoteDa2(40));
  folder.Write("Label3.dat.new", LabelStream("n4"));
  folder.Write(store::kJournalName,
               store::JournalText({{"Label4.da2", "Label4.dat"}, {"Label3.da2", "Label3.dat"}}));
  FailingFileSystem disk;
  disk.failReplace = FailingFileSystem::Names({"Label3.dat"});
  TavloRun run(folder);
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.Left(), 300);
    EXPECT_EQ(main.Top(), 400);
    EXPECT_EQ(main.mmIni.Get(11), "一");
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("Label3.dat"), std::string::npos);
    // A new note cannot reach the files the journal still moves.
    main.btNew.NotifyClick();
    EXPECT_GT(main.FNoteList.back()->Number(), 3);
  });
  ExpectSettingsKept(folder, "after the failed journal");
  EXPECT_TRUE(folder.Exists("Label3.dat.new"));
  EXPECT_TRUE(folder.Exists(store::kJournalName));
  // Once the name can be replaced, the next start finishes the switch.
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) {
    std::set<std::string> texts;
    for (const TfrmTavlo* note : main.FNoteList) texts.insert(note->lbNaiyou.Caption());
    EXPECT_TRUE(texts.count("n1") && texts.count("n4"));
  });
  EXPECT_TRUE(next.backend.messages.empty());
  ExpectSettingsKept(folder, "the next start");
}

void Drag(TfrmTavlo& note, int dx) {
  note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 5, 5);
  note.lbNaiyou.NotifyMouseMove(5 + dx, 5);
  note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 5 + dx, 5);
}

TEST(Folder, AFolderThatCannotBeWrittenShowsItsNotesAndSaysSoOnce) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  // Numbers with gaps: the renumbering would move notes 3 and 7.
  for (int n : {1, 3, 7}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
  const std::map<std::string, std::string> before = folder.Files();
  // Every change refused, as on a read-only share.
  FailingFileSystem disk;
  disk.RefuseChanges("Read-only file system");
  TavloRun run(folder);
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    // Each note under the number of its own file, so no save reaches another's.
    EXPECT_EQ(OpenNotes(main), (std::map<int, std::string>{{1, "n1"}, {3, "n3"}, {7, "n7"}}));
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("変更は保存されません"), std::string::npos);
    EXPECT_NE(run.backend.messages[0].text.find("Read-only file system"), std::string::npos);
    // Dragging and a new note fail to save for the same cause: not told again.
    for (TfrmTavlo* note : main.FNoteList) Drag(*note, 3);
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->Number(), 8);
    EXPECT_EQ(run.backend.messages.size(), 1u);
    EXPECT_EQ(folder.Files(), before);
    // Writable again: the next save goes through and ends the state...
    disk.AllowChanges();
    TfrmTavlo& three = *main.FNoteList[1];
    ASSERT_EQ(three.Number(), 3);
    Drag(three, 4);
    EXPECT_EQ(store::LineList::Parse(folder.Read("Label3.da2")).Get(0), std::to_string(30 + 7));
    EXPECT_EQ(folder.Read("Label1.dat"), before.at("Label1.dat"));
    // ...so that a later failure is reported again, once.
    disk.RefuseChanges("No space left on device");
    Drag(three, 1);
    Drag(three, 1);
    EXPECT_EQ(run.backend.messages.size(), 2u);
  });
}

TEST(Folder, AHostileFileIsSetAsideAndEveryOtherNoteLoads) {
  // A well-formed label with a list of a million one-byte items: the tree of
  // it would take a hundred times its size.
  store::Component hostile{"TLabel", "lbNaiyou", {}, {}};
  hostile.properties.push_back({"Caption", store::Value::String("hostile")});
  hostile.properties.push_back(
      {"Tag.Items", store::Value::List(std::vector<store::Value>(1'000'000, store::Value::Nil()))});
  // A label larger than any the program writes.
  store::Component huge{"TLabel", "lbNaiyou", {}, {}};
  huge.properties.push_back({"Caption", store::Value::String("huge")});
  huge.properties.push_back(
      {"Hint", store::Value::Binary(std::string(store::kMaxNoteFileBytes, 'x'))});

  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  WriteNote(folder, 1, "n1", 10);
  folder.Write("Label2.dat", store::WriteComponentStream(hostile));
  folder.Write("Label3.dat", store::WriteComponentStream(huge));
  WriteNote(folder, 4, "n4", 40);
  // Millions of empty lines after the note's own: only the note's are read.
  folder.Write("Label4.da2", NoteDa2(40) + std::string(4'000'000, '\n'));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(OpenNotes(main), (std::map<int, std::string>{{1, "n1"}, {2, "n4"}}));
    EXPECT_EQ(main.FNoteList.back()->Left(), 40);
    ASSERT_EQ(run.backend.messages.size(), 1u);
  });
  EXPECT_TRUE(folder.Exists("Unreadable-Label2.dat"));
  EXPECT_TRUE(folder.Exists("Unreadable-Label3.dat"));
  // Set aside, they are not met again.
  TavloRun next(folder);
  next.Run([&](TfrmMain& main) { EXPECT_EQ(main.FNoteList.size(), 2u); });
  EXPECT_TRUE(next.backend.messages.empty());
}

}  // namespace
}  // namespace tavlo::testing
