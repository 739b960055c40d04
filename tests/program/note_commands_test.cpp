// The note as a user meets it: editing in place and the note menu.
#include <gtest/gtest.h>

#include "format/component_stream.h"
#include "format/line_list.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// Opens the note menu on the note, as a right press on its text does.
void RightPress(TfrmTavlo& note) { note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3); }

// Looks only at the menu's direct children, so an item inside a submenu is not found. A wrong name
// throws, which fails the test at once instead of clicking nothing.
ui::MenuItem& Item(ui::MenuItem& menu, const std::string& name) {
  for (const auto& item : menu.Items())
    if (item->Name() == name) return *item;
  throw std::runtime_error("no item " + name);
}

TEST(InPlaceEdit, LinesOpenAndCommitByTheLineRules) {
  struct Case {
    const char* caption;
    std::vector<std::string> lines;   // as the editor opens
    const char* typed;                // the editor's text the user leaves (nullptr: unchanged)
    const char* committed;
  } cases[] = {
      {"a\nb\n", {"a", "b"}, nullptr, "a\nb\n"},
      {"abc", {"abc"}, nullptr, "abc\n"},
      {"\nx\n", {"", "x"}, nullptr, "\nx\n"},
      {"a\n\nb\n", {"a", "", "b"}, nullptr, "a\n\nb\n"},
      {"a\r\nb", {"a\r", "b"}, nullptr, "a\r\nb\n"},
      {"old", {"old"}, "one\r\ntwo\r\n", "one\ntwo\n"},     // a last line break adds no line
      {"old", {"old"}, "one\r\n\r\n", "one\n\n"},
      {"old", {"old"}, "", ""},                            // emptied: an empty caption
      {"old", {"old"}, "日本語\r\nabc", "日本語\nabc\n"},
  };
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    // One note serves every case in turn: SetCaption replaces what the previous case committed, so
    // no case depends on the one before it.
    for (const Case& c : cases) {
      note.lbNaiyou.SetCaption(c.caption);
      note.lbNaiyou.NotifyDblClick();
      EXPECT_FALSE(note.lbNaiyou.Visible());
      EXPECT_TRUE(note.reNaiyou.Visible());
      // Lines are split at \n alone. "a\nb\n" opens as two lines, because the closing break starts
      // no third one, while "a\r\nb" keeps its \r at the end of the first line.
      EXPECT_EQ(note.reNaiyou.Lines(), c.lines) << c.caption;
      // The whole text is selected, from the end back to the start.
      EXPECT_EQ(note.reNaiyou.SelStart(), static_cast<int>(note.reNaiyou.Caption().size()));
      // A negative length puts the caret at the start of the selection: "abc" gives SelStart 3 and
      // SelLength -3, which covers positions 0 to 3.
      EXPECT_EQ(note.reNaiyou.SelLength(), -note.reNaiyou.SelStart());
      // Tests the pointer, not the text: nullptr leaves the editor as it opened, while "" is still
      // sent and empties it.
      if (c.typed) note.reNaiyou.NotifyText(c.typed);
      note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
      EXPECT_EQ(note.lbNaiyou.Caption(), c.committed) << c.caption;
      EXPECT_TRUE(note.lbNaiyou.Visible());
      EXPECT_FALSE(note.reNaiyou.Visible());
      // The commit has to reach the disk as well as the label. The folder holds this one note, so
      // its number is 1 for all the cases.
      EXPECT_EQ(folder.DatCaption(1), c.committed);
    }
  });
}

TEST(InPlaceEdit, OnlyEscOrAMouseReleaseCommitsAndNotesEditIndependently) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& first = NewNote(main);
    TfrmTavlo& second = NewNote(main);
    first.lbNaiyou.NotifyDblClick();
    second.lbNaiyou.NotifyDblClick();
    EXPECT_EQ(first.reNaiyou.Lines(), std::vector<std::string>{kDefaultNoteText});
    first.reNaiyou.NotifyText("first");
    second.reNaiyou.NotifyText("second");
    // Key releases other than Esc must neither close the editor nor save, so the file still holds
    // the default text without the line break that a commit would add.
    for (int key : {13, 65, 32, 46}) first.reNaiyou.NotifyKeyUp(key);
    EXPECT_TRUE(first.reNaiyou.Visible());
    EXPECT_EQ(folder.DatCaption(1), kDefaultNoteText);
    // The left button commits here and the right button commits the second note below, so the
    // commit does not depend on which of the two is released.
    first.reNaiyou.NotifyMouseUp(ui::MouseButton::Left, 5, 5);
    EXPECT_EQ(first.lbNaiyou.Caption(), "first\n");
    EXPECT_TRUE(second.reNaiyou.Visible());
    second.reNaiyou.NotifyMouseUp(ui::MouseButton::Right, 5, 5);
    EXPECT_EQ(folder.DatCaption(2), "second\n");
  });
}

TEST(NoteMenu, HasEveryItemInOrder) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    std::vector<std::string> names;
    for (const auto& item : main.PopupMenu1.Items()) names.push_back(item->Name());
    std::vector<std::string> expected = {
        "mnuShowTop", "mnuHide", "mnuKaisou", "N5", "mnuNew", "mnuCopy", "N1", "mnuFont",
        "mnuColor", "N2", "mnuShell", "TimerOn1", "N3", "mnuEnd", "N4", "mnuAboutVersion",
        "mnuAboutCredit"};
    // The whole vectors are compared, so an item added, dropped or moved fails here, unnamed
    // commands and separators apart from nothing.
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(Item(main.PopupMenu1, "mnuShowTop").Enabled);
    EXPECT_EQ(Item(main.PopupMenu1, "mnuShell").Caption, "ﾌｧｲﾙの関連付け(&K)");
    // Entry 0 stands for all layers, and in the others the index, the Tag and the layer number
    // agree, as index 3 with Tag 3 shows.
    EXPECT_EQ(main.mnuKaisou->Count(), 8u);
    EXPECT_EQ(main.mnuKaisouItems[0]->Caption, "全階層");
    EXPECT_EQ(main.mnuKaisouItems[3]->Tag, 3);
  });
}

TEST(NoteMenu, NewAndDuplicateStepTenPixels) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& source = NewNote(main);
    // A size unlike the default shows what a new note takes over: the place, stepped from 200, 300
    // to 210, 310, but not the width, which is 177 and not 400.
    source.SetBounds(200, 300, 400, 90);
    RightPress(source);
    Item(main.PopupMenu1, "mnuNew").Click();
    TfrmTavlo& fresh = *main.FNoteList.back();
    EXPECT_EQ(fresh.Left(), 210);
    EXPECT_EQ(fresh.Top(), 310);
    EXPECT_EQ(fresh.Width(), 177);
    EXPECT_EQ(fresh.lbNaiyou.Caption(), kDefaultNoteText);

    // From here each property gets a value of its own, so a field the duplicate fails to copy
    // shows up as a default in the checks below.
    source.SetBounds(100, 100, 150, 60);
    source.lbNaiyou.SetCaption("copy me\n");
    source.SetColor(0x123456);
    source.FFlags.SetLayer(3);
    source.FFlags.SetTimerAction(1);
    source.FTimerAt = 45001.5;
    source.FExternalName = "key";
    Font font;
    font.Name = "IPAGothic";
    font.Height = -20;
    source.lbNaiyou.SetFont(font);
    RightPress(source);
    Item(main.PopupMenu1, "mnuCopy").Click();
    TfrmTavlo& copy = *main.FNoteList.back();
    // The source is note 1 and the one made by mnuNew is note 2, so the duplicate takes 3.
    EXPECT_EQ(copy.Number(), 3);
    EXPECT_EQ(copy.Left(), 110);
    EXPECT_EQ(copy.Top(), 110);
    EXPECT_EQ(copy.Width(), 150);
    EXPECT_EQ(copy.Height(), 60);
    EXPECT_EQ(copy.lbNaiyou.Caption(), "copy me\n");
    EXPECT_EQ(copy.Color(), 0x123456);
    EXPECT_EQ(copy.FFlags, source.FFlags);
    EXPECT_EQ(copy.FTimerAt, 45001.5);
    EXPECT_EQ(copy.FExternalName, "key");
    EXPECT_EQ(copy.lbNaiyou.Font(), font);
    EXPECT_TRUE(folder.Exists("Label3.dat"));
    // The step counts from the note the menu was opened on, so duplicating the duplicate goes from
    // 110 to 120 and not back to 110.
    RightPress(copy);
    Item(main.PopupMenu1, "mnuCopy").Click();
    EXPECT_EQ(main.FNoteList.back()->Left(), 120);
  });
}

TEST(NoteMenu, FontAndColourApplyToTheNoteAndLeaveTheDefaults) {
  // The second pass stands for a cancelled dialog. The callbacks change their argument in both
  // passes, so with false the program must drop the changed value, not merely find it unchanged.
  for (bool confirm : {true, false}) {
    ProgramFolder folder;
    TavloRun run(folder);
    Font chosen;
    chosen.Name = "IPAGothic";
    chosen.Style = fsBold;
    run.backend.onFontDialog = [&](Font& f) {
      EXPECT_EQ(f.Height, -12);  // the note's font goes in
      f = chosen;
      return confirm;
    };
    run.backend.onColorDialog = [&](std::int32_t& c) {
      EXPECT_EQ(c, 8454143);
      c = 0x00FF00;
      return confirm;
    };
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main);
      RightPress(note);
      Item(main.PopupMenu1, "mnuFont").Click();
      Item(main.PopupMenu1, "mnuColor").Click();
      // Comparing with confirm makes each line check both passes: the choice is applied when
      // confirmed, and the note differs from it when cancelled.
      EXPECT_EQ(note.lbNaiyou.Font() == chosen, confirm);
      EXPECT_EQ(note.Color() == 0x00FF00, confirm);
      EXPECT_EQ(note.lbNaiyou.Color() == 0x00FF00, confirm);
      // The dialogs' own Font and Color must stay at their defaults even after a confirmed choice;
      // the next note made is checked for the same defaults.
      EXPECT_EQ(main.FontDialog1.Font, Font{});
      EXPECT_EQ(main.ColorDialog1.Color, 8454143);
      TfrmTavlo& next = NewNote(main);
      EXPECT_EQ(next.lbNaiyou.Font(), Font{});
      EXPECT_EQ(next.Color(), 8454143);
      format::Component dat = format::ReadComponentStream(folder.Read("Label1.dat"));
      EXPECT_EQ(dat.Find("Font.Name")->text == "IPAGothic", confirm);
    });
    EXPECT_EQ(run.backend.fontDialogs, 1);
    EXPECT_EQ(run.backend.colorDialogs, 1);
  }
}

TEST(NoteMenu, HiddenNotesAreListedByTheirTextAndShownAgain) {
  struct Case {
    std::string text, caption;
  } cases[] = {
      {"abc\n", "abc"},
      {std::string(19, 'x') + "\n", std::string(19, 'x')},
      {kDefaultNoteText, "ダブルクリックで内容..."},
      {"abc", "ab"},
      {"", ""},
      // Counted in Shift-JIS bytes and cut at byte 20 even inside a
      // double-byte character, whose lead byte shows as "・".
      {"a日本語日本語日本語日本語", "a日本語日本語日本語・..."},
      // A character Shift-JIS lacks counts as one byte, whole.
      {"Café\n", "Café"},
      {"ab😀", "ab"},
      {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀\n", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀..."},
      {"한국어 简体 Menü–报告 ✓\n", "한국어 简体 Menü–报告 ✓"},
      {"한국어 简体 Menü–报告 ✓ €5\n", "한국어 简体 Menü–报告 ✓ €..."},
  };
  // The last character is dropped whatever it is, so "abc\n" gives "abc" but "abc" gives "ab".
  // What remains is cut at 20 bytes and gets "...": nineteen x's stay whole, while 21 emoji, at
  // one byte each, lose one.
  for (const Case& c : cases)
    EXPECT_EQ(TfrmMain::HiddenEntryCaption(c.text), c.caption) << c.text;

  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& first = NewNote(main);
    TfrmTavlo& second = NewNote(main);
    first.lbNaiyou.SetCaption("first\n");
    second.lbNaiyou.SetCaption("second\n");
    for (TfrmTavlo* note : {&first, &second}) {
      RightPress(*note);
      Item(main.PopupMenu1, "mnuHide").Click();
      EXPECT_FALSE(note->Visible());
      EXPECT_TRUE(note->FFlags.Hidden());
    }
    EXPECT_TRUE(format::NoteFlags::FromSigned(
                    std::stoi(format::LineList::Parse(folder.Read("Label1.da2")).Get(4)))
                    .Hidden());
    ASSERT_EQ(main.mnu3Visible->Count(), 2u);
    EXPECT_EQ(main.mnu3Visible->Item(0).Caption, "first");
    EXPECT_EQ(main.mnu3Visible->Item(1).Caption, "second");
    // Showing a note removes its entry, so the entries behind it move up and "second" is found at
    // index 0 afterwards.
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(first.Visible());
    EXPECT_FALSE(first.FFlags.Hidden());
    ASSERT_EQ(main.mnu3Visible->Count(), 1u);
    EXPECT_EQ(main.mnu3Visible->Item(0).Caption, "second");
    // A hidden note deleted from elsewhere takes its entry with it.
    main.DeleteNote(second);
    EXPECT_EQ(main.mnu3Visible->Count(), 0u);
  });
}

TEST(NoteMenu, ADeletedNoteIsNeverReachedThroughTheMenu) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    RightPress(note);
    Item(main.PopupMenu1, "mnuEnd").Click();
    EXPECT_TRUE(main.FNoteList.empty());
    EXPECT_FALSE(folder.Exists("Label1.da2"));
    // No right press comes before these clicks, so the menu still has only the deleted note to act
    // on. Each command must then do nothing: no new note, no copy, and no font dialog opened.
    for (const char* name : {"mnuHide", "mnuCopy", "mnuNew", "mnuFont", "mnuColor", "mnuEnd"})
      Item(main.PopupMenu1, name).Click();
    EXPECT_TRUE(main.FNoteList.empty());
    EXPECT_EQ(run.backend.fontDialogs, 0);
  });
}

// Reads the hidden bit from the bytes of a .da2 file. std::stoi throws when the flags line holds
// no number, so a damaged file fails the test instead of reading as not hidden.
bool StoredHidden(std::string_view da2) {
  return format::NoteFlags::FromSigned(std::stoi(format::LineList::Parse(std::string(da2)).Get(4)))
      .Hidden();
}

TEST(NoteMenu, ShowingAHiddenNoteNeverWritesItHiddenAndSavesBeforeItsEntryGoes) {
  // Every write of the note's place and flags, with the entries listed then.
  struct Watch : os::PosixFileSystem {
    std::function<void(const std::string& name, std::string_view bytes)> onWrite;
    void WriteAtomic(const std::string& path, std::string_view bytes) override {
      // The hook runs before the bytes reach the disk, so it sees the program's state at the
      // moment of the save. While it is unset, writes pass straight through.
      if (onWrite) onWrite(ExtractFileName(path), bytes);
      os::PosixFileSystem::WriteAtomic(path, bytes);
    }
  } disk;
  ProgramFolder folder;
  TavloRun run(folder);
  // Has to be set before Run so that the program's saves go through the watch. The disk is
  // declared before the run and therefore outlives it.
  run.files = &disk;
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    RightPress(note);
    Item(main.PopupMenu1, "mnuHide").Click();
    // Its place is one no monitor shows now (another PC's, or a monitor
    // gone while it was hidden): shown, it comes back onto the desktop,
    // and its files keep its own place.
    note.SetBounds(2000, 300, note.Width(), note.Height());
    note.StoreShownBounds();
    struct Write {
      bool hidden;
      size_t entries;
    };
    std::vector<Write> writes;
    // Set only after the note was hidden and moved, so the list holds just the writes caused by
    // showing it; the hide's own write, rightly marked hidden, would fail the check below.
    disk.onWrite = [&](const std::string& name, std::string_view bytes) {
      if (name == "Label1.da2") writes.push_back({StoredHidden(bytes), main.mnu3Visible->Count()});
    };
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(note.Visible());
    // 847 plus the default width of 177 is 1024: the note is brought in until its right edge lies
    // there, while the file keeps 2000 as its left.
    EXPECT_EQ(note.Left(), 847);
    // Without this the loop below would pass on an empty list, and back() on an empty vector is
    // undefined.
    ASSERT_FALSE(writes.empty());
    // One hidden write would be enough to leave the note hidden if the run ended there, so the bit
    // must be cleared before the first save, not between two.
    for (const Write& write : writes) EXPECT_FALSE(write.hidden);
    EXPECT_EQ(writes.back().entries, 1u) << "saved before the entry is removed";
    EXPECT_EQ(main.mnu3Visible->Count(), 0u);
    EXPECT_FALSE(StoredHidden(folder.Read("Label1.da2")));
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), "2000");
  });
}

TEST(NoteMenu, NotesHiddenInAnEarlierRunAreListedAtStartAndShownAgain) {
  // The flags as a .da2 stores them: bit 19 is hidden and the layer number starts at bit 16. The
  // third note combines both, 524288 + 196608 = 720896.
  constexpr std::int32_t kHidden = 1 << 19, kLayer3 = 3 << 16;
  ProgramFolder folder;
  folder.Write("Label1.da2", NoteDa2(100, 100, kHidden));
  folder.Write("Label1.dat", LabelStream("hidden first\n"));
  folder.Write("Label2.da2", NoteDa2(120, 120));
  folder.Write("Label2.dat", LabelStream("shown\n"));
  // On a layer that is not current: invisible from the start, listed all the same.
  folder.Write("Label3.da2", NoteDa2(140, 140, kHidden | kLayer3));
  folder.Write("Label3.dat", LabelStream("the third note, hidden on its layer\n"));
  folder.Write("tavlo.xxx", Da2(SettingsLines("1")));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    TfrmTavlo& first = *main.FNoteList[0];
    ASSERT_EQ(main.mnu3Visible->Count(), 2u);
    EXPECT_EQ(main.mnu3Visible->Item(0).Caption, "hidden first");
    EXPECT_EQ(main.mnu3Visible->Item(1).Caption, "the third note, hidd...");
    EXPECT_FALSE(main.FNoteList[2]->Visible());
    // Shown at start as before; the first release hides it again, and its
    // entry brings it back for good.
    EXPECT_TRUE(first.Visible());
    first.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 0, 0);
    first.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 0, 0);
    EXPECT_FALSE(first.Visible());
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(first.Visible());
    EXPECT_FALSE(StoredHidden(folder.Read("Label1.da2")));
    // The same press and release that hid the note above now leaves it on screen, because its
    // entry cleared the hidden bit and did not just show the window.
    first.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 0, 0);
    first.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 0, 0);
    EXPECT_TRUE(first.Visible());
    ASSERT_EQ(main.mnu3Visible->Count(), 1u);
    // This note is on layer 3, which is not current, yet its entry shows it: picking a note by
    // name outranks the layer filter.
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(main.FNoteList[2]->Visible());
    EXPECT_EQ(main.mnu3Visible->Count(), 0u);
  });
}

TEST(NoteMenu, ANoteHiddenWhileTheNotesLoadIsListedOnce) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  TavloRun run(folder);
  bool hidden = false;
  run.backend.onProcessMessages = [&](ui::Application& app) {
    TfrmMain& main = static_cast<TfrmMain&>(*app.MainForm());
    // The hook runs each time the load lets events through. It waits until the first note exists
    // and then acts once; the flag is set before the click, so a nested call returns here.
    if (hidden || main.FNoteList.empty()) return;
    hidden = true;
    RightPress(*main.FNoteList[0]);
    Item(main.PopupMenu1, "mnuHide").Click();
  };
  run.Run([&](TfrmMain& main) {
    // Proves that the hide happened during the load; otherwise the count below would say nothing
    // about it.
    ASSERT_TRUE(hidden);
    // The user's hide adds an entry, and notes found hidden at start are listed too, so a note
    // that meets both must still appear once.
    EXPECT_EQ(main.mnu3Visible->Count(), 1u);
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(main.FNoteList[0]->Visible());
    EXPECT_EQ(main.mnu3Visible->Count(), 0u);
  });
}

TEST(NoteMenu, RightPressBindsTheMenuWithTimerAndLayerChecks) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& plain = NewNote(main);
    TfrmTavlo& timed = NewNote(main);
    // The flags are changed directly, with the menu untouched, so the check marks can only be
    // right if the right press reads them from the note.
    timed.FFlags.SetTimerAction(2);
    timed.FFlags.SetLayer(4);
    int left = timed.Left();
    RightPress(timed);
    EXPECT_EQ(timed.Left(), left);  // a right press never drags
    EXPECT_TRUE(main.TimerOn1->Checked());
    EXPECT_TRUE(main.mnuKaisouItems[4]->Checked());
    EXPECT_FALSE(main.mnuKaisouItems[0]->Checked());
    EXPECT_EQ(timed.lbNaiyou.PopupMenu(), &main.PopupMenu1);
    // Pressing on another note has to clear the marks left by the first: the timer mark goes off
    // and the layer mark moves from entry 4 to entry 0.
    RightPress(plain);
    EXPECT_FALSE(main.TimerOn1->Checked());
    EXPECT_TRUE(main.mnuKaisouItems[0]->Checked());
    EXPECT_EQ(main.ServedNote(), &plain);
  });
}

TEST(NoteWindow, DragDuringTheLoadDoesNotSaveButAfterItDoes) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  TavloRun run(folder);
  bool dragged = false;
  run.backend.onProcessMessages = [&](ui::Application&) {
    TfrmMain* main = static_cast<TfrmMain*>(run.backend.App()->MainForm());
    if (dragged || main->FNoteList.empty()) return;
    // Set before the mouse events, so that the drag is done once even if handling them lets events
    // run again.
    dragged = true;
    TfrmTavlo& note = *main->FNoteList[0];
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Middle, 0, 0);
    note.lbNaiyou.NotifyMouseMove(7, 0);
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Middle, 7, 0);
    EXPECT_FALSE(folder.Exists("Label1.da2"));  // nothing written while loading
  };
  run.Run([&](TfrmMain& main) {
    EXPECT_TRUE(dragged);
    TfrmTavlo& note = *main.FNoteList[0];
    // The drag of 7 made during the load is not lost: once loading is over the file holds the new
    // left, 100 + 7.
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), "107");
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 0, 0);
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 0, 0);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), "107");
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 0, 0);
    note.lbNaiyou.NotifyMouseMove(0, -3);
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 0, -3);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(2), "117");
  });
}

TEST(NoteWindow, ReleaseHidesAHiddenOrForeignLayerNoteAgain) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    // Setting the bit alone does not hide the window; the mouse release compares the flags with
    // what is shown and hides it.
    note.FFlags.SetHidden(true);
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 0, 0);
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 0, 0);
    EXPECT_FALSE(note.Visible());
    TfrmTavlo& other = NewNote(main);
    main.FCurrentLayer = 2;
    other.FFlags.SetLayer(3);
    // A release with no press before it, and with the right button, is enough to send a layer 3
    // note away while layer 2 is current.
    other.lbNaiyou.NotifyMouseUp(ui::MouseButton::Right, 0, 0);
    EXPECT_FALSE(other.Visible());
  });
}

TEST(NoteWindow, SmallestSizeIsHeld) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    // Both sides are below the limit, so each is raised on its own: 10 to 36 and 5 to 20. The file
    // gets the raised width, not the requested one.
    note.SetBounds(note.Left(), note.Top(), 10, 5);
    EXPECT_EQ(note.Width(), 36);
    EXPECT_EQ(note.Height(), 20);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(1), "36");
  });
}

}  // namespace
}  // namespace tavlo::testing

namespace tavlo::testing {
namespace {

TEST(InPlaceEdit, TheEditorFillsTheNote) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    note.lbNaiyou.NotifyDblClick();
    EXPECT_EQ(note.reNaiyou.Width(), note.ClientWidth());
    EXPECT_EQ(note.reNaiyou.Height(), note.ClientHeight());
    // Guards the two comparisons above, which would also hold if the editor and the client area
    // were both zero wide.
    EXPECT_GT(note.reNaiyou.Width(), 0);
  });
}

}  // namespace
}  // namespace tavlo::testing

namespace tavlo::testing {
namespace {

TEST(InPlaceEdit, AnEmptiedNoteStaysEmptyAfterARestart) {
  ProgramFolder folder;
  {
    // The inner scope ends the first run completely before the second one starts on the same
    // folder, so the second knows only what the files hold.
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main);
      note.lbNaiyou.NotifyDblClick();
      note.reNaiyou.NotifyText("");
      note.reNaiyou.NotifyKeyUp(ui::VK_ESCAPE_KEY);
    });
  }
  TavloRun again(folder);
  // The empty caption must be read back as a real text and not replaced by the default one. at(0)
  // throws if the emptied note was not loaded at all.
  again.Run([&](TfrmMain& main) { EXPECT_EQ(main.FNoteList.at(0)->lbNaiyou.Caption(), ""); });
}

}  // namespace
}  // namespace tavlo::testing
