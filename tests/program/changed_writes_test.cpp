// A save writes only the files whose bytes change: on a folder kept by a sync
// engine every write is a new version that may clash with another PC's.
#include <gtest/gtest.h>

#include <cstdio>

#include "format/component_stream.h"
#include "store/folder_follow.h"
#include "format/line_list.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// A folder of three notes as the program itself wrote them: linked, coloured,
// with a timer, a key and text in and beyond Shift-JIS.
void WriteThreeNotes(const ProgramFolder& folder) {
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main, "一番");
    TfrmTavlo& second = NewNote(main, "Café €5 😀");
    second.FExternalName = "鍵";
    second.FFlags = format::NoteFlags((3 << 16) | 32);
    second.FTimerAt = 45000.75;
    main.SaveNote(second);
    TfrmTavlo& third = NewNote(main, "三番");
    third.FFileName = "C:\\tools\\三番.exe";
    main.ShowFileLink(third);
    main.SaveNote(third);
  });
}

std::vector<std::string> NoteWrites(const WriteLog& log) {
  std::vector<std::string> out;
  for (const std::string& name : log.written)
    if (os::MatchesPattern(name, "Label*")) out.push_back(name);
  return out;
}

TEST(ChangedWrites, AStartOverAFolderInOrderWritesNoNoteFile) {
  ProgramFolder folder;
  WriteThreeNotes(folder);
  std::map<std::string, std::string> before = folder.Files("Label");
  ASSERT_EQ(before.size(), 6u);
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    EXPECT_EQ(NoteWrites(log), std::vector<std::string>{});
    // The notes still save what changes, and only that.
    UserDrag(main.FNoteList[2]->lbNaiyou, {{0, 0}, {5, 0}});
    EXPECT_EQ(NoteWrites(log), std::vector<std::string>{"Label3.da2"});
  });
  before.erase("Label3.da2");
  std::map<std::string, std::string> after = folder.Files("Label");
  after.erase("Label3.da2");
  EXPECT_EQ(after, before);
}

TEST(ChangedWrites, ARenumberingStartWritesOnlyTheNotesThatMove) {
  // Note 1 keeps its files untouched; the note of Label5 moves to number 2
  // through the staged switch, and afterwards knows its new files.
  ProgramFolder folder;
  WriteThreeNotes(folder);
  folder.Write("Label5.dat", folder.Read("Label3.dat"));
  folder.Write("Label5.da2", folder.Read("Label3.da2"));
  for (const char* name : {"Label2.dat", "Label2.da2", "Label3.dat", "Label3.da2"})
    ASSERT_EQ(std::remove((folder.Path() + name).c_str()), 0);
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    EXPECT_EQ(NoteWrites(log), (std::vector<std::string>{"Label2.da2.new", "Label2.dat.new"}));
    log.written.clear();
    main.SaveNote(*main.FNoteList[1]);
    EXPECT_EQ(NoteWrites(log), std::vector<std::string>{});
  });
  EXPECT_EQ(folder.Names("Label"),
            (std::vector<std::string>{"Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat"}));
}

TEST(ChangedWrites, EachChangeWritesOnlyTheFileItChanges) {
  // The colour dialog answers with green; a new note is light yellow.
  auto pickColour = [](TfrmMain& main, TfrmTavlo& note) {
    main.BindNotePopup(note);
    main.mnuColorClick();
  };
  struct Case {
    const char* name;
    std::function<void(TfrmMain&, TfrmTavlo&)> change;
    std::vector<std::string> written;
  } cases[] = {
      {"drag",
       [](TfrmMain&, TfrmTavlo& note) {
         UserDrag(note.lbNaiyou, {{0, 0}, {4, 9}});
       },
       {"Label1.da2"}},
      {"dragged back to where it was",
       [](TfrmMain&, TfrmTavlo& note) {
         UserDrag(note.lbNaiyou, {{10, 10}, {14, 19}, {6, 1}});
       },
       {}},
      // The colour is kept in both files: the label's and the note's.
      {"colour", pickColour, {"Label1.dat", "Label1.da2"}},
      {"the same colour again",
       [&](TfrmMain& main, TfrmTavlo& note) {
         pickColour(main, note);
         pickColour(main, note);
       },
       {"Label1.dat", "Label1.da2"}},
      {"text",
       [](TfrmMain& main, TfrmTavlo& note) {
         main.StartEdit(note);
         note.reNaiyou.SetLines({"changed"});
         main.CommitEdit(note);
       },
       {"Label1.dat"}},
      {"hidden",
       [](TfrmMain& main, TfrmTavlo& note) {
         main.BindNotePopup(note);
         main.mnuHideClick();
       },
       {"Label1.da2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    WriteLog log;
    run.files = &log;
    run.backend.onColorDialog = [](std::int32_t& color) {
      color = 0x00FF00;
      return true;
    };
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "a note");
      // The note menu, once bound, is part of what the label stores.
      note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
      main.SaveNote(note);
      log.written.clear();
      c.change(main, note);
      EXPECT_EQ(NoteWrites(log), c.written);
    });
  }
}

TEST(ChangedWrites, FilesInAnotherWritersFormAreWrittenOnlyForAValueThatChanged) {
  // Another writer's form of a note: a label without the bounds, tag, hint
  // and colour the program stores, and a default font colour it leaves out.
  ProgramFolder folder;
  folder.Write("Label1.da2", NoteDa2(40, 50));
  format::Component label = format::ReadComponentStream(LabelStream("theirs"));
  label.properties.push_back({"Font.Color", format::Value::Ident("clWindowText")});
  folder.Write("Label1.dat", format::WriteComponentStream(label));
  folder.Write("Label2.da2", NoteDa2(60, 70));
  folder.Write("Label2.dat", LabelStream("gone elsewhere"));
  const std::string dat = folder.Read("Label1.dat");
  TavloRun run(folder);
  WriteLog log;
  run.files = &log;
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    TfrmTavlo& note = *main.FNoteList[0];
    // Moved: its lines change, its label's values do not.
    UserDrag(note.lbNaiyou, {{0, 0}, {5, 0}});
    EXPECT_EQ(NoteWrites(log), std::vector<std::string>{"Label1.da2"});
    EXPECT_EQ(folder.Read("Label1.dat"), dat);
    // Its text changed: the label is written, in the program's form.
    note.lbNaiyou.NotifyDblClick();
    note.reNaiyou.NotifyText("mine");
    note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
    EXPECT_EQ(NoteWrites(log), (std::vector<std::string>{"Label1.da2", "Label1.dat"}));
    EXPECT_EQ(folder.DatCaption(1), "mine\n");
    // Deleted elsewhere, the other note changed nothing here: it closes, and
    // its files are not written back.
    std::remove((folder.Path() + "Label2.dat").c_str());
    std::remove((folder.Path() + "Label2.da2").c_str());
    run.folderWatch.Report({"Label2.dat", "Label2.da2"});
    run.backend.Advance(store::FolderFollow::kSettleMs + store::FolderFollow::kTickMs);
    EXPECT_EQ(main.FNoteList.size(), 1u);
    EXPECT_FALSE(folder.Exists("Label2.dat"));
  });
}

}  // namespace
}  // namespace tavlo::testing
