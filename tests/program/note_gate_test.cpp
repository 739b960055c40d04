// Every write of a note passes one gate that knows what state the note is
// in: being edited, loading, deleted, or holding a change from elsewhere not
// yet seen. No state lets a write lose a text, bring a deleted note back or
// undo what the user did.
#include <gtest/gtest.h>

#include "format/line_list.h"
#include "support/command_client.h"
#include "store/folder_follow.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

constexpr unsigned kSettle = store::FolderFollow::kSettleMs;
constexpr unsigned kTick = store::FolderFollow::kTickMs;

std::vector<std::string> Captions(const TfrmMain& main) {
  std::vector<std::string> out;
  for (const TfrmTavlo* note : main.FNoteList) out.push_back(note->lbNaiyou.Caption());
  return out;
}

// Another PC's text for note number, brought by an engine; the watch has
// not told of it yet.
void TextElsewhere(const ProgramFolder& folder, int number, const std::string& text) {
  folder.Write("Label" + std::to_string(number) + ".dat", LabelStream(text));
}

// The note's timer with this action (1 to the front, 2 launch, 3 beep), due
// at the next tick.
void MakeDue(TavloRun& run, TfrmMain& main, TfrmTavlo& note, unsigned action) {
  note.FFlags.SetTimerAction(action);
  note.FTimerAt = run.clock.now - 0.01;
  main.Timer1.SetEnabled(true);
}

TEST(NoteGate, ASaveWhileTheEditorIsOpenKeepsTheTextThatCameMeanwhile) {
  // Each of these saves a note that is being edited, before the commit.
  struct Case {
    const char* name;
    std::function<void(TavloRun&, TfrmMain&, TfrmTavlo&)> save;
  };
  const Case cases[] = {
      {"its frame dragged",
       [](TavloRun&, TfrmMain&, TfrmTavlo& note) {
         note.NotifyBounds(note.Left(), note.Top(), note.Width() + 20, note.Height());
       }},
      {"its timer fired",
       [](TavloRun& run, TfrmMain& main, TfrmTavlo& note) {
         MakeDue(run, main, note, 3);  // a beep, once
         run.backend.Advance(1000);
       }},
      {"a command moved it",
       [](TavloRun& run, TfrmMain& main, TfrmTavlo& note) {
         Client client(run, main);
         std::uint32_t ref = main.CommandReference(note);
         TavloCommandBlock result = client.Send(TAVLO_CMD_SET_BOUNDS, [&](TavloCommandBlock& b) {
           b.Handle = ref;
           b.Text2.Bounds = {50, 60, 200, 40};
         });
         EXPECT_EQ(result.Code, TAVLO_RESULT_OK);
       }},
      {"the notes arranged", [](TavloRun&, TfrmMain& main, TfrmTavlo&) { main.ArrangeNotes(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "before");
      main.StartEdit(note);
      note.reNaiyou.NotifyText("mine");
      TextElsewhere(folder, 1, "theirs\n");
      c.save(run, main, note);
      // The other text is taken, into the hidden label: the editor stays on
      // top with what the user typed, and the disk holds the other text.
      EXPECT_EQ(note.lbNaiyou.Caption(), "theirs\n");
      EXPECT_FALSE(note.lbNaiyou.Visible());
      EXPECT_TRUE(note.reNaiyou.Visible());
      EXPECT_EQ(folder.DatCaption(1), "theirs\n");
      main.CommitEdit(note);
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(Captions(main), (std::vector<std::string>{"mine\n", "theirs\n"}));
      EXPECT_EQ(folder.DatCaption(1), "mine\n");
      EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
    });
    EXPECT_TRUE(run.backend.messages.empty());
  }
}

TEST(NoteGate, ACommitKeepsWhicheverSideChangedTheTextFromWhereTheEditorBegan) {
  struct Case {
    bool typed, followed;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {false, false, {"before\n"}},
      {true, false, {"mine\n"}},
      {false, true, {"theirs\n"}},
      {true, true, {"mine\n", "theirs\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed ? "typed" : "not typed") +
                 (c.followed ? ", followed" : ", not followed"));
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "before");
      main.StartEdit(note);
      if (c.typed) note.reNaiyou.NotifyText("mine");
      if (c.followed) {
        TextElsewhere(folder, 1, "theirs\n");
        run.folderWatch.Report({"Label1.dat"});
        run.backend.Advance(kSettle + kTick);
      }
      main.CommitEdit(note);
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(Captions(main), c.notes);
      EXPECT_EQ(folder.DatCaption(1), c.notes[0]);
    });
  }
}

TEST(NoteGate, WhatTheUserDoesWhileASharedFolderLoadsIsKept) {
  // Three notes in a folder other PCs write too; the user acts once they are
  // on the screen and the load still runs (as while the auto-launch question
  // holds it), with the tray icon's menu and the notes.
  ProgramFolder folder;
  for (int n = 1; n <= 3; ++n) {
    folder.Write("Label" + std::to_string(n) + ".da2", NoteDa2(10 * n, 10 * n));
    folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("note " + std::to_string(n)));
  }
  TavloRun run(folder);
  run.folderKind.shared = true;
  int made = 0;
  bool trayDuringLoad = false;
  run.backend.onProcessMessages = [&](ui::Application& app) {
    if (++made != 3) return;
    auto& main = static_cast<TfrmMain&>(*app.MainForm());
    ASSERT_TRUE(main.FLoading);
    trayDuringLoad = run.backend.trayOwner != nullptr;
    UserDrag(main.FNoteList[0]->lbNaiyou, {{0, 0}, {100, 50}});
    TfrmTavlo& second = *main.FNoteList[1];
    main.StartEdit(second);
    second.reNaiyou.NotifyText("edited while loading");
    main.CommitEdit(second);
    // 新規作成 from the tray icon's menu.
    run.backend.onPopup = [&](ui::PopupMenu&, int, int) { main.mnu3New->Click(); };
    run.backend.TrayMouse(0x0204);  // WM_RBUTTONDOWN
    run.backend.onPopup = nullptr;
    main.DeleteNote(*main.FNoteList[2]);
  };
  run.Run();
  EXPECT_TRUE(trayDuringLoad);
  ASSERT_EQ(run.posixFiles.bin.size(), 1u);
  EXPECT_EQ(run.posixFiles.bin[0][0].bytes, LabelStream("note 3"));

  TavloRun next(folder);
  next.folderKind.shared = true;
  next.Run([&](TfrmMain& main) {
    ASSERT_EQ(Captions(main), (std::vector<std::string>{"note 1", "edited while loading\n",
                                                        kDefaultNoteText}));
    EXPECT_EQ(main.FNoteList[0]->Left(), 10 + 100);
    EXPECT_EQ(main.FNoteList[0]->Top(), 10 + 50);
    EXPECT_EQ(main.FNoteList[2]->Number(), 4);
  });
}

TEST(NoteGate, EndingTheProgramFromTheTrayWhileTheNotesLoadLosesNothing) {
  // The user drags the first note, then picks 終了 in the tray icon's menu
  // while the load is still under way.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2(SettingsLines()));
    for (int n : {1, 2, 5}) {
      folder.Write("Label" + std::to_string(n) + ".da2", NoteDa2(10 * n, 10 * n));
      folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("note " + std::to_string(n)));
    }
    const std::string settings = folder.Read("tavlo.xxx");
    TavloRun run(folder);
    run.folderKind.shared = shared;
    int made = 0;
    bool endedDuringLoad = false;
    run.backend.onProcessMessages = [&](ui::Application& app) {
      if (++made != 2) return;
      auto& main = static_cast<TfrmMain&>(*app.MainForm());
      UserDrag(main.FNoteList[0]->lbNaiyou, {{0, 0}, {30, 0}});
      run.backend.onPopup = [&](ui::PopupMenu& menu, int, int) {
        for (const auto& item : menu.Items())
          if (item->Name() == "Exit1") item->Click();
      };
      run.backend.TrayMouse(0x0204);  // WM_RBUTTONDOWN
      run.backend.onPopup = nullptr;
      endedDuringLoad = main.FExited && main.FLoading;
    };
    run.Run();
    EXPECT_TRUE(endedDuringLoad);
    // Written as the settings were read: the notes on disk still match them.
    EXPECT_EQ(folder.Read("tavlo.xxx"), settings);
    TavloRun next(folder);
    next.folderKind.shared = shared;
    next.Run([&](TfrmMain& main) {
      ASSERT_EQ(Captions(main), (std::vector<std::string>{"note 1", "note 2", "note 5"}));
      EXPECT_EQ(main.FNoteList[0]->Left(), 10 + 30);
    });
  }
}

TEST(NoteGate, AFollowedChangeShowsOrHidesANoteOnlyWhenItsLayerOrHiddenBitChanged) {
  // The note is on layer 2 while layer 1 is shown; elsewhere only its text
  // changed, unseen, when something here shows the note.
  for (bool timer : {true, false}) {
    SCOPED_TRACE(timer ? "a reminder brought to the front" : "shown from 表示");
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "here");
      note.FFlags.SetLayer(2);
      if (!timer) {
        note.FFlags.SetHidden(true);
        main.AddHiddenEntry(note);
      }
      main.SaveNote(note);
      main.mnu3KaisouItems[1]->Click();
      ASSERT_FALSE(note.Visible());
      TextElsewhere(folder, 1, "changed there\n");
      if (timer) {
        MakeDue(run, main, note, 1);
        run.backend.Advance(1000);
      } else {
        ASSERT_EQ(main.mnu3Visible->Items().size(), 1u);
        main.mnu3Visible->Items()[0]->Click();
      }
      EXPECT_EQ(note.lbNaiyou.Caption(), "changed there\n");
      EXPECT_TRUE(note.Visible());
      EXPECT_TRUE(main.mnu3Visible->Items().empty());
    });
  }
}

TEST(NoteGate, ANoteDeletedWhileItsSaveOrItsLaunchRunsIsNeverWrittenOrUsedAgain) {
  // Another program deletes the note (command 99) whenever events run; a
  // launch lets them run as the shell starts the program, and the deleted
  // window is destroyed then, as between any two events.
  for (bool launch : {true, false}) {
    SCOPED_TRACE(launch ? "its timer's launch" : "a save that finds another text");
    ProgramFolder folder;
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main, "before");
      std::uint32_t ref = main.CommandReference(note);
      Client client(run, main);
      auto deleteIt = [&] {
        if (main.NoteByCommandReference(ref))
          client.Send(TAVLO_CMD_DELETE, [&](TavloCommandBlock& b) { b.Handle = ref; });
      };
      run.backend.onProcessMessages = [&](ui::Application&) { deleteIt(); };
      int pumped = run.backend.processMessagesCalls;
      if (launch) {
        note.FFileName = "C:\\tools\\app.exe";
        main.ShowFileLink(note);
        MakeDue(run, main, note, 2);
        main.SaveNote(note);
        run.shell.onExecute = [&] {
          deleteIt();
          main.App().ProcessMessages();
        };
        run.backend.Advance(1000);
        EXPECT_EQ(run.shell.launches.size(), 1u);
        EXPECT_TRUE(main.FNoteList.empty());
      } else {
        main.StartEdit(note);
        note.reNaiyou.NotifyText("mine");
        TextElsewhere(folder, 1, "theirs\n");
        main.CommitEdit(note);
        // The other text's note is written inside the save, which lets no
        // event run; its window comes from the follow.
        EXPECT_EQ(run.backend.processMessagesCalls, pumped);
        EXPECT_EQ(folder.DatCaption(1), "mine\n");
        EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
        deleteIt();
      }
      run.backend.Advance(kSettle + kTick);
      // Gone from the folder, into the bin; nothing wrote it back or opened it.
      EXPECT_FALSE(folder.Exists("Label1.dat"));
      EXPECT_FALSE(folder.Exists("Label1.da2"));
      ASSERT_EQ(run.posixFiles.bin.size(), 1u);
      EXPECT_EQ(Captions(main),
                launch ? std::vector<std::string>{} : std::vector<std::string>{"theirs\n"});
    });
  }
}

TEST(NoteGate, TheOtherTextsNoteNeverOverwritesAPairNoReportNamedYet) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "before");
    // Another PC made note 2 and changed note 1's text; no report yet.
    folder.Write("Label2.da2", NoteDa2(20, 20));
    folder.Write("Label2.dat", LabelStream("made there"));
    TextElsewhere(folder, 1, "theirs\n");
    main.StartEdit(note);
    note.reNaiyou.NotifyText("mine");
    main.CommitEdit(note);
    EXPECT_EQ(folder.DatCaption(2), "made there");
    EXPECT_EQ(folder.DatCaption(1), "mine\n");
    EXPECT_EQ(folder.DatCaption(OtherTextNote(1)), "theirs\n");
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(NoteGate, FilesDroppedOnANoteDeletedByTheFirstLaunchLaunchNoMore) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "launcher");
    note.FFileName = "C:\\tools\\app.exe";
    main.ShowFileLink(note);
    main.SaveNote(note);
    run.shell.onExecute = [&] {
      if (TfrmTavlo* open = main.FindNote(reinterpret_cast<std::intptr_t>(&note)))
        main.DeleteNote(*open);
      main.App().ProcessMessages();
    };
    // One launch for each file, in argument mode 0.
    note.NotifyDropFiles({"C:\\a.txt", "C:\\b.txt"});
    ASSERT_EQ(run.shell.launches.size(), 1u);
    EXPECT_EQ(run.shell.launches[0].file, "C:\\tools\\app.exe");
    EXPECT_TRUE(main.FNoteList.empty());
  });
}

TEST(NoteGate, WhatArrivesWhileTheNotesLoadIsFollowedInThatRun) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "local");
    ProgramFolder folder;
    for (int n = 1; n <= 2; ++n) {
      folder.Write("Label" + std::to_string(n) + ".da2", NoteDa2(10 * n, 10 * n));
      folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("note " + std::to_string(n)));
    }
    TavloRun run(folder);
    run.folderKind.shared = shared;
    int made = 0;
    run.backend.onProcessMessages = [&](ui::Application&) {
      if (++made != 1) return;
      // Made on another PC while this one reads its notes.
      folder.Write("Label3.da2", NoteDa2(30, 30));
      folder.Write("Label3.dat", LabelStream("made there"));
      run.folderWatch.Report({"Label3.da2", "Label3.dat"});
      // And the text of a note already read.
      folder.Write("Label1.dat", LabelStream("changed there"));
      run.folderWatch.Report({"Label1.dat"});
    };
    run.Run([&](TfrmMain& main) {
      run.backend.Advance(kSettle + kTick);
      EXPECT_EQ(Captions(main), (std::vector<std::string>{"changed there", "note 2", "made there"}));
    });
  }
}

TEST(NoteGate, ANoteThatArrivesWhileTheUserTypesTakesNoFocus) {
  // A pair made elsewhere, and the other text's note of a commit: both open
  // from the follow while the user types into another note.
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& typing = NewNote(main, "typing");
    TfrmTavlo& other = NewNote(main, "before");
    main.StartEdit(other);
    other.reNaiyou.NotifyText("mine");
    TextElsewhere(folder, 2, "theirs\n");
    main.CommitEdit(other);
    main.StartEdit(typing);
    folder.Write("Label9.da2", NoteDa2(90, 90));
    folder.Write("Label9.dat", LabelStream("made there"));
    run.folderWatch.Report({"Label9.dat", "Label9.da2"});
    run.backend.activated.clear();
    run.backend.Advance(kSettle + kTick);
    ASSERT_EQ(Captions(main), (std::vector<std::string>{"typing\n", "mine\n", "theirs\n",
                                                        "made there"}));
    EXPECT_TRUE(run.backend.activated.empty());
  });
}

TEST(NoteGate, ANoteMadeRightAfterADeleteTakesTheDeletedNotesNumber) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main, "one");
    NewNote(main, "two");
    TfrmTavlo& three = NewNote(main, "three");
    main.DeleteNote(three);
    // The watch reports the delete's own renames.
    run.folderWatch.Report({"Label3.dat", "Label3.da2", "Label3-削除-20230315-120000.dat"});
    run.backend.Advance(kTick);
    EXPECT_EQ(NewNote(main, "new").Number(), 3);
  });
}

TEST(NoteGate, LinkControlsRebuiltByTheirOwnEventAreFreedAfterIt) {
  // The user moves the link's splitter while another PC linked the note to
  // another file: that save takes the new link and rebuilds the controls,
  // the splitter among them, from inside the splitter's own event.
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main, "linked");
    note.FFileName = "C:\\tools\\app.exe";
    main.ShowFileLink(note);
    main.SaveNote(note);
    format::LineList lines = format::LineList::Parse(folder.Read("Label1.da2"));
    lines.Replace(7, "C:\\tools\\other.exe");
    folder.Write("Label1.da2", lines.Serialize());
    ui::Splitter& splitter = *note.FIconSplitter;
    int afterEvent = 0;
    // Reads its own captures after the handler: freed within it, they are gone.
    splitter.OnMoved = [moved = splitter.OnMoved, &afterEvent](ui::Control& sender) {
      moved(sender);
      ++afterEvent;
    };
    splitter.NotifyMouseDown(ui::MouseButton::Left, 1, 5);
    splitter.NotifyMouseMove(13, 5);
    splitter.NotifyMouseUp(ui::MouseButton::Left, 13, 5);
    EXPECT_EQ(afterEvent, 1);
    EXPECT_EQ(note.FFileName, "C:\\tools\\other.exe");
    ASSERT_TRUE(note.FIconSplitter);
    EXPECT_NE(note.FIconSplitter.get(), &splitter);
  });
}

}  // namespace
}  // namespace tavlo::testing
