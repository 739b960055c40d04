// Whatever the folder holds under a note's name — a folder, a file that cannot
// be read or replaced, a hostile file, a folder that cannot be written — costs
// at most that note: never the other notes, never the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

#include "format/component_stream.h"
#include "format/file_switch.h"
#include "format/line_list.h"
#include "format/note_reader.h"
#include "store/folder_follow.h"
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
    if (name == format::kJournalName || name.ends_with(".new")) return true;
  return false;
}

// The window's place and the layer names, as the settings file keeps them.
void ExpectSettingsKept(const ProgramFolder& folder, const std::string& context) {
  format::LineList lines = format::LineList::Parse(folder.Read("tavlo.xxx"));
  EXPECT_EQ(lines.Get(3), "300") << context;
  EXPECT_EQ(lines.Get(4), "400") << context;
  for (size_t i = 0; i < 7; ++i)
    EXPECT_EQ(lines.Get(11 + i), kLayerNames[i]) << context << " layer " << i + 1;
}

void Drag(TfrmTavlo& note, int dx) {
  note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 5, 5);
  note.lbNaiyou.NotifyMouseMove(5 + dx, 5);
  note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 5 + dx, 5);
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

TEST(Folder, ANoteThatCannotBeReadNowWaitsUnderItsOwnNameAndNumber) {
  struct Case {
    const char* name;
    std::set<std::string> unreadable;
  };
  const Case cases[] = {
      {"locked .da2", {"Label2.da2"}},
      {"locked .dat", {"Label2.dat"}},
      {"both locked", {"Label2.dat", "Label2.da2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    // Listed in this order: the notes of Label10 and Label11 are met before
    // Label2 and would take numbers 2 and 3.
    for (int n : {1, 10, 11, 2}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
    const std::string da2 = folder.Read("Label2.da2"), dat = folder.Read("Label2.dat");
    // Files another program holds open, or a placeholder that cannot be
    // downloaded now.
    FailingFileSystem disk;
    disk.failRead = FailingFileSystem::Names(c.unreadable);
    TavloRun run(folder);
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      std::map<int, std::string> open = OpenNotes(main);
      EXPECT_EQ(open.size(), 3u);
      EXPECT_EQ(open.count(2), 0u) << "no note takes the number of one left in place";
      main.btNew.NotifyClick();
      EXPECT_NE(main.FNoteList.back()->Number(), 2);
      ASSERT_EQ(run.backend.messages.size(), 1u);
      const std::string& told = run.backend.messages[0].text;
      EXPECT_NE(told.find("次回の起動時に読み込みます"), std::string::npos) << told;
      for (const std::string& name : c.unreadable) EXPECT_NE(told.find(name), std::string::npos);
      EXPECT_EQ(told.find("Unreadable-"), std::string::npos) << told;
    });
    // Place, colour, link, key, timer and text are still on disk under the
    // note's own name, byte for byte, and nothing was staged over them.
    EXPECT_EQ(folder.Read("Label2.da2"), da2);
    EXPECT_EQ(folder.Read("Label2.dat"), dat);
    EXPECT_FALSE(folder.Exists("Unreadable-Label2.dat"));
    EXPECT_FALSE(HasStagedOrJournal(folder));
    ExpectSettingsKept(folder, c.name);
    // Readable again: the next start takes it in with what it holds.
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) {
      std::map<int, std::string> open = OpenNotes(main);
      EXPECT_EQ(open.size(), 5u);
      for (const TfrmTavlo* note : main.FNoteList)
        if (note->lbNaiyou.Caption() == "n2") {
          EXPECT_EQ(note->FExternalName, "key20");
        }
    });
    EXPECT_TRUE(next.backend.messages.empty());
  }
}

TEST(Folder, AReadOnlyNoteIsShownAndKeepsItsNumberAndFiles) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  // Listed 1, 10, 11, 2, 3: without its own number, note 2 would move.
  for (int n : {1, 10, 11, 2, 3}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
  const std::string dat = folder.Read("Label2.dat");
  // The attribute on the ".dat" only, as an archive or a disc may leave it.
  FailingFileSystem disk;
  disk.readOnly = FailingFileSystem::Names({"Label2.dat"});
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    TavloRun run(folder);
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      std::map<int, std::string> open = OpenNotes(main);
      ASSERT_EQ(open.size(), 5u);
      EXPECT_EQ(open[2], "n2");
      // In the list where it was listed, the first start's, then the second's.
      TfrmTavlo& two = *main.FNoteList[start == 1 ? 3 : 1];
      EXPECT_EQ(two.Number(), 2);
      // Its place as read; the drag below reaches its ".da2", which may be written.
      EXPECT_EQ(two.Left(), start == 1 ? 20 : 26);
      EXPECT_TRUE(run.backend.messages.empty()) << run.backend.messages[0].text;
      // A move writes its ".da2" alone; a change to its text cannot be
      // saved: told once, however often it fails.
      Drag(two, 3);
      Drag(two, 3);
      EXPECT_TRUE(run.backend.messages.empty());
      for (const char* text : {"changed", "changed again"}) {
        two.lbNaiyou.NotifyDblClick();
        two.reNaiyou.NotifyText(text);
        two.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
      }
      ASSERT_EQ(run.backend.messages.size(), 1u);
      EXPECT_NE(run.backend.messages[0].text.find("付箋を保存できませんでした"), std::string::npos);
      EXPECT_NE(run.backend.messages[0].text.find("Label2.dat"), std::string::npos);
      // A new note never takes its number.
      main.btNew.NotifyClick();
      EXPECT_EQ(main.FNoteList.back()->Number(), 6);
      main.DeleteNote(*main.FNoteList.back());
    });
    EXPECT_EQ(folder.Read("Label2.dat"), dat);
    EXPECT_FALSE(HasStagedOrJournal(folder));
    std::vector<std::string> numbered = {"Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat",
                                         "Label3.da2", "Label3.dat", "Label4.da2", "Label4.dat",
                                         "Label5.da2", "Label5.dat"};
    EXPECT_EQ(folder.Names("Label"), numbered);
  }
}

TEST(Folder, ANoteMovedOffANumberKeepsTheHintItWasMadeWith) {
  // The note of Label10 was made as note 4, and its label says so; this
  // start first gives it number 2, then moves it: off the number of an
  // unreadable Label2 that stays in place, or back to its own file's number
  // in a folder that cannot be written.
  for (bool unwritable : {false, true}) {
    SCOPED_TRACE(unwritable ? "folder that cannot be written" : "Label2 locked");
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    for (int n : {1, 2}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
    format::Component label = format::ReadComponentStream(LabelStream("n10"));
    label.properties.insert(label.properties.begin(), {{"Tag", format::Value::Int(4)},
                                                       {"Hint", format::Value::String("No.4")}});
    folder.Write("Label10.dat", format::WriteComponentStream(label));
    folder.Write("Label10.da2", NoteDa2(100));
    FailingFileSystem disk;
    if (unwritable)
      disk.RefuseChanges("Read-only file system");
    else
      disk.failRead = FailingFileSystem::Names({"Label2.dat"});
    TavloRun run(folder);
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      TfrmTavlo* moved = nullptr;
      for (TfrmTavlo* note : main.FNoteList)
        if (note->lbNaiyou.Caption() == "n10") moved = note;
      ASSERT_NE(moved, nullptr);
      EXPECT_EQ(moved->Number(), unwritable ? 10 : 3);
      EXPECT_EQ(moved->lbNaiyou.Hint(), "No.4");
      EXPECT_EQ(moved->lbNaiyou.Tag(), 4);
    });
  }
}

TEST(Folder, AReadOnlyPairUnderANameOfItsOwnIsOneNoteInItsOwnFilesAtEveryStart) {
  // Pairs restored from the Recycle Bin, an engine's copy, a name the
  // program would not write: read-only as a restore or an archive leaves them.
  for (const char* stem : {"Label3-削除-20261214-090000", "Label7-LAPTOP", "Label01"}) {
    SCOPED_TRACE(stem);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    WriteNote(folder, 1, "n1", 10);
    const std::string dat = std::string(stem) + ".dat", da2 = std::string(stem) + ".da2";
    folder.Write(dat, LabelStream("kept"));
    folder.Write(da2, NoteDa2(40));
    // Kept as they are; the other note may take a new number at the first start.
    const std::string keptDat = folder.Read(dat), keptDa2 = folder.Read(da2);
    std::map<std::string, std::string> before;
    FailingFileSystem disk;
    disk.readOnly = FailingFileSystem::Names({dat, da2});
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      TavloRun run(folder);
      run.files = &disk;
      run.Run([&](TfrmMain& main) {
        std::multiset<std::string> captions;
        for (const TfrmTavlo* note : main.FNoteList) captions.insert(note->lbNaiyou.Caption());
        EXPECT_EQ(captions, (std::multiset<std::string>{"kept", "n1"}));
        if (start < 3) return;
        // Deleted, it goes with its names, and comes back neither now nor later.
        for (TfrmTavlo* note : std::vector<TfrmTavlo*>(main.FNoteList))
          if (note->lbNaiyou.Caption() == "kept") main.DeleteNote(*note);
        run.folderWatch.Report({dat, da2});
        run.backend.Advance(store::FolderFollow::kSettleMs + store::FolderFollow::kTickMs);
        EXPECT_EQ(main.FNoteList.size(), 1u);
      });
      EXPECT_TRUE(run.backend.messages.empty()) << run.backend.messages[0].text;
      if (start < 3) {
        EXPECT_EQ(folder.Read(dat), keptDat);
        EXPECT_EQ(folder.Read(da2), keptDa2);
        // Nothing more at the next start: no copy, no other number.
        if (start == 2) {
          EXPECT_EQ(folder.Files("Label"), before);
        }
        before = folder.Files("Label");
      }
    }
    EXPECT_FALSE(folder.Exists(dat));
    TavloRun last(folder);
    last.Run([&](TfrmMain& main) { EXPECT_EQ(main.FNoteList.size(), 1u); });
  }
}

TEST(Folder, ASecondNameForANoteFileIsNotLoadedAndIsToldOf) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  WriteNote(folder, 1, "n1", 10);
  WriteNote(folder, 3, "n3", 30);
  // Label2 is another name for note 1's files.
  std::filesystem::create_symlink(folder.Path() + "Label1.dat", folder.Path() + "Label2.dat");
  std::filesystem::create_symlink(folder.Path() + "Label1.da2", folder.Path() + "Label2.da2");
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      EXPECT_EQ(OpenNotes(main), (std::map<int, std::string>{{1, "n1"}, {3, "n3"}}));
      // Nor does a new note take the link's number.
      main.btNew.NotifyClick();
      EXPECT_EQ(main.FNoteList.back()->Number(), 4);
      main.DeleteNote(*main.FNoteList.back());
    });
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("Label2.dat"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() + "Label2.dat"));
    EXPECT_EQ(folder.DatCaption(1), "n1");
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
  folder.Write(format::kJournalName,
               format::JournalText({{"Label4.da2", "Label4.dat"}, {"Label3.da2", "Label3.dat"}}));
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
  EXPECT_TRUE(folder.Exists(format::kJournalName));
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
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label3.da2")).Get(0), std::to_string(30 + 7));
    EXPECT_EQ(folder.Read("Label1.dat"), before.at("Label1.dat"));
    // ...so that a later failure is reported again, once.
    disk.RefuseChanges("No space left on device");
    Drag(three, 1);
    Drag(three, 1);
    EXPECT_EQ(run.backend.messages.size(), 2u);
  });
}

TEST(Folder, AFolderThatCannotBeWrittenIsToldOfOnceInTheWholeRun) {
  struct Case {
    const char* name;
    std::vector<int> notes;
  };
  // With notes the start finds that it cannot write them; without, the first
  // write is the exit's.
  const Case cases[] = {{"with notes", {1, 3}}, {"without notes", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings());
    for (int n : c.notes) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
    const std::map<std::string, std::string> before = folder.Files();
    FailingFileSystem disk;
    disk.RefuseChanges("Read-only file system");
    TavloRun run(folder);
    run.files = &disk;
    run.Run([&](TfrmMain& main) {
      EXPECT_EQ(main.FNoteList.size(), c.notes.size());
      EXPECT_EQ(run.backend.messages.size(), c.notes.empty() ? 0u : 1u);
      // A setting changed while it runs cannot be kept either.
      main.mnu3KaisouItems[2]->Click();
      EXPECT_EQ(run.backend.messages.size(), 1u);
      main.btEnd.NotifyClick();
    });
    // The exit's three files fail alike, without a word more.
    ASSERT_EQ(run.backend.messages.size(), 1u);
    EXPECT_NE(run.backend.messages[0].text.find("Read-only file system"), std::string::npos);
    EXPECT_EQ(folder.Files(), before);
  }
}

TEST(Folder, WhateverTheSettingsFilesHoldTheNotesLoadAndAnUnreadableOneStays) {
  enum class Kind { Locked, Folder, Pipe, Device, Huge, EmptyLines };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case kinds[] = {
      {"locked", Kind::Locked},
      {"a folder", Kind::Folder},
      {"a pipe", Kind::Pipe},  // would hold the start for ever
      {"/dev/zero", Kind::Device},
      {"gigabytes", Kind::Huge},
      {"5 MB of empty lines", Kind::EmptyLines},
  };
  for (const char* file : {"tavlo.xxx", "font.dat", "color.dat"}) {
    for (const Case& c : kinds) {
      SCOPED_TRACE(std::string(file) + ", " + c.name);
      ProgramFolder folder;
      folder.Write("tavlo.xxx", Settings());
      for (int n : {1, 2, 3}) WriteNote(folder, n, "n" + std::to_string(n), 10 * n);
      const std::string path = folder.Path() + file;
      std::filesystem::remove(path);
      FailingFileSystem disk;
      switch (c.kind) {
        case Kind::Locked:
          folder.Write(file, "held by a backup program");
          disk.failRead = FailingFileSystem::Names({file});
          break;
        case Kind::Folder:
          MakeDirectory(folder, file);
          break;
        case Kind::Pipe:
          ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
          break;
        case Kind::Device:
          std::filesystem::create_symlink("/dev/zero", path);
          break;
        case Kind::Huge:
          // Sparse: gigabytes that take no room on the disk.
          std::ofstream(path) << "130";
          std::filesystem::resize_file(path, 3ull << 30);
          break;
        case Kind::EmptyLines:
          folder.Write(file, std::string(5 << 20, '\n'));
          break;
      }
      auto state = [&] {
        std::filesystem::file_status status = std::filesystem::symlink_status(path);
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (status.type() == std::filesystem::file_type::regular)
          what += " " + std::to_string(std::filesystem::file_size(path));
        return what;
      };
      const std::string before = state();
      const std::string bytes = c.kind == Kind::Locked ? folder.Read(file) : "";
      TavloRun run(folder);
      run.files = &disk;
      run.Run([&](TfrmMain& main) {
        EXPECT_EQ(OpenNotes(main),
                  (std::map<int, std::string>{{1, "n1"}, {2, "n2"}, {3, "n3"}}));
        if (std::string(file) == "tavlo.xxx") {
          EXPECT_EQ(main.FDefaultWidth, 177);
          EXPECT_EQ(main.mmIni.Get(11), "階層１");
        } else {
          EXPECT_EQ(main.Left(), 300);
          EXPECT_EQ(main.mmIni.Get(11), "一");
        }
        EXPECT_EQ(main.FontDialog1.Font, tavlo::Font{});
        EXPECT_EQ(main.ColorDialog1.Color, 8454143);
      });
      // The defaults apply without a word, and nothing is written over what
      // could not be read, not even at exit.
      EXPECT_TRUE(run.backend.messages.empty()) << run.backend.messages[0].text;
      EXPECT_EQ(state(), before);
      if (c.kind == Kind::Locked) {
        EXPECT_EQ(folder.Read(file), bytes);
      }
      if (std::string(file) != "tavlo.xxx") ExpectSettingsKept(folder, file);
    }
  }
}

TEST(Folder, TheSettingsLinesPastTheLastReadAreKeptWithoutAStringEach) {
  ProgramFolder folder;
  // A million empty lines, then one without a line end.
  std::string bytes = Settings() + std::string(1'000'000, '\n') + "last";
  folder.Write("tavlo.xxx", bytes);
  WriteNote(folder, 1, "n1", 10);
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.FNoteList.size(), 1u);
    EXPECT_EQ(main.Left(), 300);
    EXPECT_EQ(main.mmIni.Count(), 18u);
    main.SetLeft(301);
  });
  // Saved again after the program's own lines as they were, the last one
  // given its line end.
  std::string saved = Settings();
  saved.replace(saved.find("300"), 3, "301");
  EXPECT_EQ(folder.Read("tavlo.xxx"), saved + std::string(1'000'000, '\n') + "last\r\n");
}

TEST(Folder, AHostileFileIsSetAsideAndEveryOtherNoteLoads) {
  // A well-formed label with a list of a million one-byte items: the tree of
  // it would take a hundred times its size.
  format::Component hostile{"TLabel", "lbNaiyou", {}, {}};
  hostile.properties.push_back({"Caption", format::Value::String("hostile")});
  hostile.properties.push_back({"Tag.Items", format::Value::List(std::vector<format::Value>(
                                                 1'000'000, format::Value::Nil()))});
  // A label larger than any the program writes.
  format::Component huge{"TLabel", "lbNaiyou", {}, {}};
  huge.properties.push_back({"Caption", format::Value::String("huge")});
  huge.properties.push_back(
      {"Hint", format::Value::Binary(std::string(format::kMaxNoteFileBytes, 'x'))});

  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings());
  WriteNote(folder, 1, "n1", 10);
  folder.Write("Label2.dat", format::WriteComponentStream(hostile));
  folder.Write("Label3.dat", format::WriteComponentStream(huge));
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
