// Linked notes: the link controls, the link menu, drops and launches.
#include <gtest/gtest.h>

#include "format/component_stream.h"
#include "format/line_list.h"
#include "format/note_record.h"
#include "support/program_fixture.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::testing {
namespace {

// Starts from a new note's defaults and changes only the file and argument mode, so whatever a
// test finds different comes from those two. A file of " " gives an unlinked note. FNoteList holds
// pointers, so the returned reference stays good when later notes make the list grow, but not once
// this note is deleted.
TfrmTavlo& LinkedNote(TfrmMain& main, const std::string& file, unsigned mode = 0) {
  format::NoteRecord record;
  main.NewNoteDefaults(record);
  record.FileName = file;
  record.Flags.SetArgumentMode(mode);
  main.CreateNote(record);
  return *main.FNoteList.back();
}

using Launch = RecordingShell::Launch;

// Checks the layout from left to right: icon from 0 to 32, then the splitter, then the label up to
// the client edge. The splitter's width is read from the control, so the sums hold whatever its
// size.
TEST(Links, ALinkedNoteShowsItsIconBesideItsText) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = LinkedNote(main, "C:\\Tools\\app.exe");
    // The lines below dereference both controls, so a missing one has to stop the body here. An
    // ASSERT inside the lambda leaves the lambda only; the test function goes on after Run.
    ASSERT_TRUE(note.FIconImage);
    ASSERT_TRUE(note.FIconSplitter);
    EXPECT_FALSE(note.FIconButton);
    EXPECT_EQ(note.FIconImage->Left(), 0);
    EXPECT_EQ(note.FIconImage->Width(), 32);
    EXPECT_EQ(note.FIconImage->Height(), note.ClientHeight());
    EXPECT_EQ(note.FIconSplitter->Left(), 32);
    EXPECT_EQ(note.lbNaiyou.Left(), 32 + note.FIconSplitter->Width());
    EXPECT_EQ(note.lbNaiyou.Width() + note.lbNaiyou.Left(), note.ClientWidth());
    // The hint names the file without its folder: C:\Tools\app.exe is shown as app.exe.
    EXPECT_EQ(note.FIconImage->Hint(), "ダブルクリックでapp.exeが起動します");
    EXPECT_EQ(note.HelpContext(), 4);
    // An unlinked note has none of it.
    main.btNew.NotifyClick();
    EXPECT_FALSE(main.FNoteList.back()->FIconImage);
    EXPECT_EQ(main.FNoteList.back()->HelpContext(), 3);
  });
}

// Four double clicks give four launches in order: mode 0, mode 1 with text, mode 1 with an empty
// text, mode 2. Only mode 1 hands over the note's text; a double click in modes 0 and 2 passes no
// parameters at all.
TEST(Links, LaunchPassesTheTextOnlyInModeOne) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& plain = LinkedNote(main, "C:\\app.exe", 0);
    plain.FIconImage->NotifyDblClick();
    TfrmTavlo& text = LinkedNote(main, "C:\\Tools\\app.exe", 1);
    text.lbNaiyou.SetCaption("a\nb\n");
    text.FIconImage->NotifyDblClick();
    // An emptied note still passes its text, so the launch carries an empty string and not an
    // absent value. The check on l[2] tells them apart, because an empty optional never equals "".
    text.lbNaiyou.SetCaption("");
    text.FIconImage->NotifyDblClick();
    TfrmTavlo& bare = LinkedNote(main, "notepad.exe", 2);
    bare.FIconImage->NotifyDblClick();
  });
  ASSERT_EQ(run.shell.launches.size(), 4u);
  auto& l = run.shell.launches;
  EXPECT_EQ(l[0].file, "C:\\app.exe");
  EXPECT_FALSE(l[0].parameters);
  // The folder of a file in the drive's root keeps its backslash, "C:\", while a deeper one loses
  // it, "C:\Tools".
  EXPECT_EQ(l[0].directory, "C:\\");
  EXPECT_EQ(l[1].parameters, "a\nb\n");
  EXPECT_EQ(l[1].directory, "C:\\Tools");
  EXPECT_EQ(l[2].parameters, "");
  EXPECT_FALSE(l[3].parameters);
  EXPECT_EQ(l[3].directory, "");  // an empty text, not none
}

// Each row drops the same two files, so it shows whether a mode uses the first file, each file in
// turn or both at once. Paths are quoted because the second one holds a blank. Mode 2 joins them
// into one parameter text that ends in a blank, and the comparison is exact.
TEST(Links, DropsOnANoteByArgumentMode) {
  struct Case {
    const char* name;
    const char* linked;  // " ": unlinked
    unsigned mode;
    std::vector<Launch> launches;
    const char* linkedAfter;
    const char* textAfter;  // nullptr: unchanged
  } cases[] = {
      {"unlinked takes the first", " ", 0, {}, "C:\\a.txt", nullptr},
      {"mode 3 relinks", "C:\\app.exe", 3, {}, "C:\\a.txt", nullptr},
      {"mode 1 sets the text", "C:\\app.exe", 1, {}, "C:\\app.exe", "C:\\a.txt"},
      {"mode 0 launches per file", "C:\\app.exe", 0,
       {{"C:\\app.exe", "\"C:\\a.txt\"", std::nullopt},
        {"C:\\app.exe", "\"D:\\長い 名前\\b.txt\"", std::nullopt}},
       "C:\\app.exe", nullptr},
      {"mode 2 launches once", "C:\\app.exe", 2,
       {{"C:\\app.exe", "\"C:\\a.txt\" \"D:\\長い 名前\\b.txt\" ", std::nullopt}}, "C:\\app.exe",
       nullptr},
      {"mode 5 only remembers", "C:\\app.exe", 5, {}, "C:\\app.exe", nullptr},
  };
  // A fresh folder and run for each row keep the note at number 1, which the Label1 file names
  // below rely on, and let the recorded launches start from none.
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = LinkedNote(main, c.linked, c.mode);
      // Set only in memory, so the text on the screen differs from the one in Label1.dat; the mode
      // 1 check further down depends on that difference.
      note.lbNaiyou.SetCaption("before\n");
      note.NotifyDropFiles({"C:\\a.txt", "D:\\長い 名前\\b.txt"});
      EXPECT_EQ(note.FFileName, c.linkedAfter) << c.name;
      EXPECT_EQ(note.lbNaiyou.Caption(), c.textAfter ? c.textAfter : "before\n") << c.name;
      EXPECT_EQ(note.FFlags.ArgumentMode(), c.mode) << c.name;
      if (std::string(c.linkedAfter) != c.linked) {
        EXPECT_TRUE(note.FIconImage) << c.name;
        EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(7), c.linkedAfter);
      }
      if (c.mode == 1) {  // not saved by the drop
        EXPECT_EQ(folder.DatCaption(1), kDefaultNoteText) << c.name;
      }
      bool linked = std::string(c.linked) != " ";
      // Only drops that go to an already linked program are remembered. Unlinked notes and mode 3
      // take the file as their link, and mode 1 takes it as text. The latest file comes first, so
      // after a.txt and b.txt slot 0 holds b.txt.
      bool remembers = linked && (c.mode == 0 || c.mode == 2 || c.mode == 5);
      EXPECT_EQ(note.FRecentArgs[0], remembers ? "\"D:\\長い 名前\\b.txt\"" : "") << c.name;
    });
    // The counts must agree before the loop indexes both lists. Fields are compared one by one
    // because the rows give no owner window, which the recorded launches do have.
    ASSERT_EQ(run.shell.launches.size(), c.launches.size()) << c.name;
    for (size_t i = 0; i < c.launches.size(); ++i) {
      EXPECT_EQ(run.shell.launches[i].file, c.launches[i].file) << c.name;
      EXPECT_EQ(run.shell.launches[i].parameters, c.launches[i].parameters) << c.name;
      // A drop launch names no folder, unlike a double click on the icon, which passes the linked
      // file's own.
      EXPECT_FALSE(run.shell.launches[i].directory) << c.name;
    }
  }
}

// The path is 3 + 300 + 9 = 312 characters, beyond the classic Windows limit of 260, so a fixed
// buffer of that size would show up as a shortened name.
TEST(Links, ALongDroppedPathIsNeverCut) {
  ProgramFolder folder;
  TavloRun run(folder);
  std::string path = "C:\\" + std::string(300, 'd') + "\\file.txt";
  run.Run([&](TfrmMain& main) {
    main.btNew.NotifyClick();
    main.FNoteList[0]->NotifyDropFiles({path});
    EXPECT_EQ(main.FNoteList[0]->FFileName, path);
  });
}

// One note is made for each file, in the order dropped. The first is centred for the default
// width, (1024 - 177) / 2 = 423, and the next two stand at 433 and 443.
TEST(Links, FilesDroppedOnTheMainWindowBecomeLinkedNotesInACascade) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.NotifyDropFiles({"C:\\a.exe", "C:\\b.txt", "C:\\c.lnk"});
    ASSERT_EQ(main.FNoteList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(main.FNoteList[i]->Left(), 423 + 10 * i);
      EXPECT_TRUE(main.FNoteList[i]->FIconImage);
      EXPECT_EQ(main.FNoteList[i]->lbNaiyou.Caption(), kDefaultNoteText);
    }
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label3.da2")).Get(7), "C:\\c.lnk");
  });
}

// The rows cover a document, an .exe in mixed letter case, a shortcut and a mode without a menu
// entry. Entries 0 to 2 need a program or shortcut; entry 3 is open to any of these files. Mode 6
// checks entry 0, yet the note keeps 6.
TEST(Links, MenuStatesFollowTheFileAndTheFlags) {
  struct Case {
    const char* file;
    unsigned mode;
    bool executable;
    size_t checked;
  } cases[] = {{"readme.txt", 0, false, 0}, {"app.Exe", 2, true, 2}, {"tool.lnk", 3, true, 3},
               {"app.exe", 6, true, 0}};
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    for (const Case& c : cases) {
      TfrmTavlo& note = LinkedNote(main, c.file, c.mode);
      note.FFlags.SetAutoLaunch(true);
      note.FRecentArgs = {"\"x\"", "", ""};
      // The notes pile up in one run and share the main window's menu, so each right click has to
      // replace the states left by the note before.
      note.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
      EXPECT_EQ(note.FIconImage->PopupMenu(), &main.PopupMenu2);
      for (size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(main.mnu2ArgumentModes[m]->Enabled, m == 3 || c.executable) << c.file << m;
        EXPECT_EQ(main.mnu2ArgumentModes[m]->Checked(), m == c.checked) << c.file << m;
      }
      EXPECT_EQ(note.FFlags.ArgumentMode(), c.mode);  // the menu never changes the mode
      EXPECT_TRUE(main.mnu2AutoKido->Checked());
      EXPECT_FALSE(main.mnu2Button->Checked());
      EXPECT_TRUE(main.mnu2Names[0]->Visible);
      EXPECT_EQ(main.mnu2Names[0]->Caption, "\"x\"");
      // Recent slots without text are hidden, so one remembered argument shows one entry.
      EXPECT_FALSE(main.mnu2Names[1]->Visible);
    }
  });
}

TEST(Links, MenuCommandsChangeTheFlagsAndSave) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = LinkedNote(main, "C:\\Docs\\app.exe");
    // The right click comes before the commands because the menu belongs to the main window and
    // has to be tied to this note first.
    note.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2AutoKido->Click();
    EXPECT_TRUE(note.FFlags.AutoLaunch());
    main.mnu2ArgumentModes[2]->Click();
    EXPECT_EQ(note.FFlags.ArgumentMode(), 2u);
    auto flags = format::NoteFlags::FromSigned(
        std::stoi(format::LineList::Parse(folder.Read("Label1.da2")).Get(4)));
    EXPECT_TRUE(flags.AutoLaunch());
    EXPECT_EQ(flags.ArgumentMode(), 2u);
    note.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2AutoKido->Click();
    EXPECT_FALSE(note.FFlags.AutoLaunch());
    // A recent argument launches in the argument file's own folder, unquoted.
    note.FRecentArgs = {"\"D:\\Docs\\a b.txt\"", "", ""};
    // Repeated after FRecentArgs is filled, since the entries are made up from it when the menu is
    // opened.
    note.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2Names[0]->Click();
  });
  // Only the recent argument launches something; changing flags through the menu must not. The
  // linked program lies in C:\Docs and the argument in D:\Docs, so the folder check cannot pass
  // with the wrong one.
  ASSERT_EQ(run.shell.launches.size(), 1u);
  EXPECT_EQ(run.shell.launches[0].parameters, "\"D:\\Docs\\a b.txt\"");
  EXPECT_EQ(run.shell.launches[0].directory, "D:\\Docs");
}

TEST(Links, EveryLaunchNamesTheWindowThatOwnsWhatTheShellShows) {
  // The note for its own launches and drops; the main window for a recent
  // argument, whose menu is the main window's.
  ProgramFolder folder;
  TavloRun run(folder);
  // Declared outside the lambda because it is compared after the run. Entries must be added in the
  // order of the launches, as the two lists are matched by position.
  std::vector<std::pair<const char*, std::uint32_t>> expected;
  run.Run([&](TfrmMain& main) {
    ui::Backend& backend = main.App().GetBackend();
    TfrmTavlo& one = LinkedNote(main, "C:\\one.exe", 0);
    TfrmTavlo& two = LinkedNote(main, "C:\\two.exe", 2);
    // The handles are taken while the windows exist and must differ from one another, or a launch
    // with the wrong owner would go unnoticed.
    const std::uint32_t oneWindow = backend.WindowHandle(one);
    const std::uint32_t twoWindow = backend.WindowHandle(two);
    const std::uint32_t mainWindow = backend.WindowHandle(main);
    ASSERT_NE(oneWindow, twoWindow);
    ASSERT_NE(oneWindow, mainWindow);

    one.FIconImage->NotifyDblClick();
    expected.push_back({"icon of one", oneWindow});
    two.NotifyDropFiles({"C:\\a.txt"});
    expected.push_back({"drop on two, mode 2", twoWindow});
    // Mode 0 launches once per file and mode 2 once per drop, so the same note is tried in both.
    // With one file in each drop, each adds exactly one launch.
    two.FFlags.SetArgumentMode(0);
    two.NotifyDropFiles({"C:\\b.txt"});
    expected.push_back({"drop on two, mode 0", twoWindow});
    two.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2Button->Click();
    ASSERT_TRUE(two.FIconButton);
    two.FIconButton->NotifyClick();
    expected.push_back({"button of two", twoWindow});
    one.FRecentArgs = {"\"D:\\a.txt\"", "", ""};
    one.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2Names[0]->Click();
    expected.push_back({"recent argument of one", mainWindow});
  });
  ASSERT_EQ(run.shell.launches.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(run.shell.launches[i].owner, expected[i].second) << expected[i].first;
}

// Icon and button take turns at the same place. The visible one has the width kept in FIconWidth
// and the hidden one is set to 20, so a switch in either direction must carry the width over.
TEST(Links, ButtonModeHandsTheWidthsBetweenIconAndButton) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = LinkedNote(main, "C:\\app.exe");
    note.FIconWidth = 48;
    main.ShowFileLink(note);
    EXPECT_EQ(note.FIconImage->Width(), 48);
    note.FIconImage->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2Button->Click();
    ASSERT_TRUE(note.FIconButton);
    EXPECT_TRUE(note.FIconButton->Visible());
    EXPECT_EQ(note.FIconButton->Width(), 48);
    EXPECT_EQ(note.FIconButton->Left(), 0);
    EXPECT_FALSE(note.FIconImage->Visible());
    EXPECT_EQ(note.FIconImage->Width(), 20);
    EXPECT_EQ(note.FIconSplitter->Left(), 48);
    EXPECT_EQ(note.FIconButton->Hint(), "クリックでapp.exeが起動します");
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(9), "48");

    // The user drags the splitter 12 pixels right: the button grows to 60.
    note.FIconSplitter->NotifyMouseDown(ui::MouseButton::Left, 1, 5);
    note.FIconSplitter->NotifyMouseMove(13, 5);
    note.FIconSplitter->NotifyMouseUp(ui::MouseButton::Left, 13, 5);
    EXPECT_EQ(note.FIconButton->Width(), 60);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(9), "60");
    note.FIconButton->NotifyClick();
    EXPECT_EQ(run.shell.launches.size(), 1u);

    // In button mode the icon is hidden, so the button has to open the same menu, or there would
    // be no way back.
    note.FIconButton->NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnu2Button->Click();
    EXPECT_FALSE(note.FIconButton->Visible());
    EXPECT_EQ(note.FIconButton->Width(), 20);
    EXPECT_TRUE(note.FIconImage->Visible());
    EXPECT_EQ(note.FIconImage->Width(), 60);
    // The dragged width outlives the switch back to the icon; neither the first 48 nor the hidden
    // control's 20 returns.
    EXPECT_EQ(note.FIconWidth, 60);
  });
}

TEST(Links, TheOpenDialogLinksANoteAndCancelChangesNothing) {
  ProgramFolder folder;
  TavloRun run(folder);
  std::string answer;
  // The callback plays the user: an empty answer cancels by returning false, any other is written
  // to name and accepted. It captures answer by reference, so the body can change the reply
  // between two clicks.
  run.backend.onOpenDialog = [&](std::string& name) {
    if (answer.empty()) return false;
    name = answer;
    return true;
  };
  run.Run([&](TfrmMain& main) {
    main.btNew.NotifyClick();
    TfrmTavlo& note = *main.FNoteList[0];
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.PopupMenu1.Item(10).Click();  // "ﾌｧｲﾙの関連付け(&K)", cancelled
    EXPECT_EQ(note.FFileName, " ");
    answer = "C:\\Program Files\\アプリ\\tool.exe";
    main.PopupMenu1.Item(10).Click();
    EXPECT_EQ(note.FFileName, answer);
    EXPECT_TRUE(note.FIconImage);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(7), answer);
  });
}

TEST(Links, ALinkedNoteComesBackLinkedAtTheNextStart) {
  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = LinkedNote(main, "C:\\app.exe");
      // Flag, layout and file are three separate steps here, done directly instead of through the
      // menu. The next start knows only what SaveNote wrote.
      note.FFlags.SetButtonMode(true);
      main.ApplyButtonMode(note);
      main.SaveNote(note);
    });
  }
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    TfrmTavlo& note = *main.FNoteList[0];
    EXPECT_EQ(note.FFileName, "C:\\app.exe");
    ASSERT_TRUE(note.FIconButton);
    EXPECT_TRUE(note.FIconButton->Visible());
  });
}

}  // namespace
}  // namespace tavlo::testing

namespace tavlo::testing {
namespace {

// Names Shift-JIS cannot hold: accents, an en dash, Korean, simplified
// Chinese, an emoji outside the 16-bit range.
TEST(Links, APathShiftJisLacksIsLinkedStoredAndLaunchedExactly) {
  const std::string folderName = "D:\\Zoë\\报告–최종";
  const std::string path = folderName + "\\Menü 😀.exe";
  const std::string dropped = "C:\\Café\\€5 ✓.txt";
  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main);
      note.NotifyDropFiles({path});
      ASSERT_EQ(note.FFileName, path);
      ASSERT_TRUE(note.FIconImage);
      EXPECT_EQ(note.FIconImage->Hint(), "ダブルクリックでMenü 😀.exeが起動します");
      note.FIconImage->NotifyDblClick();
      note.NotifyDropFiles({dropped});  // argument mode 0: launched with the file
    });
    // Two launches, not three: the first drop found an unlinked note and only linked it. The
    // double click and the second drop each launched.
    ASSERT_EQ(run.shell.launches.size(), 2u);
    EXPECT_EQ(run.shell.launches[0].file, path);
    EXPECT_EQ(run.shell.launches[0].directory, folderName);
    EXPECT_EQ(run.shell.launches[1].parameters, "\"" + dropped + "\"");
    // The line holds what Shift-JIS cannot: EF BB BF and the UTF-8.
    std::string line7 = format::LineList::Parse(folder.Read("Label1.da2")).Get(7);
    // Parsing removes the mark, so Get gives the plain path, while the search below works on the
    // raw bytes and needs the mark in front and the line end right behind.
    EXPECT_EQ(line7, path);
    EXPECT_NE(folder.Read("Label1.da2").find(test::kUtf8Mark + path + "\r\n"), std::string::npos);
  }
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    TfrmTavlo& note = *main.FNoteList[0];
    EXPECT_EQ(note.FFileName, path);
    ASSERT_TRUE(note.FIconImage);
    note.FIconImage->NotifyDblClick();
    note.FFlags.SetButtonMode(true);
    main.ApplyButtonMode(note);
    ASSERT_TRUE(note.FIconButton);
    EXPECT_EQ(note.FIconButton->Hint(), "クリックでMenü 😀.exeが起動します");
  });
  // The second run has a recorder of its own, so only the double click after loading is counted.
  // It proves that the path came back from the file unchanged.
  ASSERT_EQ(again.shell.launches.size(), 1u);
  EXPECT_EQ(again.shell.launches[0].file, path);
  EXPECT_EQ(again.shell.launches[0].directory, folderName);
}

// The label's stored stream can bring bounds of its own, so the icon's layout has to have the last
// word at loading. Otherwise the text could lie under the icon or stop short of the right edge.
TEST(Links, TheStoredLabelBoundsGiveWayToTheIconAtLoad) {
  ProgramFolder folder;
  {
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) { LinkedNote(main, "C:\\app.exe"); });
  }
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList[0];
    EXPECT_EQ(note.lbNaiyou.Left(), 32 + note.FIconSplitter->Width());
    EXPECT_EQ(note.lbNaiyou.Left() + note.lbNaiyou.Width(), note.ClientWidth());
  });
}

}  // namespace
}  // namespace tavlo::testing
