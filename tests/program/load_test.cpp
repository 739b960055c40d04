// Loading the program folder at start-up: settings, default files, notes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "format/component_stream.h"
#include "format/line_list.h"
#include "format/note_lines.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

TEST(Load, NotesAreRenumberedInListingOrderAndRewritten) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  std::string oldLines2 = folder.Read("Label2.da2");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    TfrmTavlo& first = *main.FNoteList[0];
    TfrmTavlo& second = *main.FNoteList[1];
    EXPECT_EQ(first.Number(), 1);
    EXPECT_EQ(second.Number(), 2);
    EXPECT_EQ(first.lbNaiyou.Caption(), "二番目のメモ\n二行目");
    EXPECT_EQ(second.lbNaiyou.Caption(), "七番目のメモ");
    EXPECT_EQ(first.Left(), 100);
    EXPECT_EQ(first.Top(), 120);
    EXPECT_EQ(second.Width(), 200);
    EXPECT_EQ(second.Color(), 0xFFC0C0);
    EXPECT_TRUE(first.Visible() && second.Visible());
    EXPECT_TRUE(first.lbNaiyou.Visible());
    // The hint comes back from the stream with the number the note was made with.
    EXPECT_EQ(second.lbNaiyou.Hint(), "No.7");
    EXPECT_FALSE(main.FLoading);
    EXPECT_FALSE(first.FSettingUp);
    // Loaded notes come up without taking the focus; the main window, shown
    // after them, is the one activated. A note the user makes takes it.
    auto& activated = run.backend.activated;
    EXPECT_EQ(std::count(activated.begin(), activated.end(), &first), 0);
    EXPECT_EQ(std::count(activated.begin(), activated.end(), &second), 0);
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.back(), &main);
    main.btNewClick();
    EXPECT_EQ(activated.back(), main.FNoteList.back());
  });
  std::vector<std::string> expected = {"Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat"};
  expected.insert(expected.end(), {"Label3.da2", "Label3.dat"});
  EXPECT_EQ(folder.Names("Label"), expected);
  EXPECT_EQ(folder.Read("Label1.da2"), oldLines2);
  EXPECT_TRUE(run.backend.messages.empty());
}

// A note's window is made and painted once, already with the text and font
// of its file: it never shows the new-note text first, which on a slow
// desktop flickered and cost every note a second paint.
TEST(Load, EachNoteIsFirstShownWithItsStoredText) {
  ProgramFolder folder;
  folder.CopyFixture("two_notes");
  TavloRun run(folder);
  // What the shown notes say each time the program lets the screen paint.
  std::set<std::string> shown;
  run.backend.onProcessMessages = [&](ui::Application&) {
    for (ui::Form* form : run.backend.forms)
      if (auto* note = dynamic_cast<TfrmTavlo*>(form); note && note->Visible())
        shown.insert(note->lbNaiyou.Caption() + " / " + note->lbNaiyou.Hint());
  };
  run.Run([&](TfrmMain& main) { ASSERT_EQ(main.FNoteList.size(), 2u); });
  EXPECT_EQ(shown, (std::set<std::string>{"二番目のメモ\n二行目 / No.2", "七番目のメモ / No.7"}));
}

TEST(Load, NoNoteIsOverwrittenWhateverTheListingOrder) {
  // Listed Label1, Label10, Label2: the note of Label10 becomes 2 and that of
  // Label2 becomes 3, so every new name was an unread note's old name.
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  const char* texts[] = {"one", "ten", "two"};
  const char* names[] = {"Label1", "Label10", "Label2"};
  for (int i = 0; i < 3; ++i) {
    folder.Write(std::string(names[i]) + ".da2", NoteDa2(10 * i, 10 * i));
    folder.Write(std::string(names[i]) + ".dat", LabelStream(texts[i]));
  }
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    EXPECT_EQ(main.FNoteList[1]->lbNaiyou.Caption(), "ten");
  });
  std::vector<std::string> expected = {"Label1.da2", "Label1.dat", "Label2.da2",
                                       "Label2.dat", "Label3.da2", "Label3.dat"};
  EXPECT_EQ(folder.Names("Label"), expected);
  // A second start reads back exactly what the first one had.
  TavloRun again(folder);
  again.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(main.FNoteList[i]->lbNaiyou.Caption(), texts[i]);
      EXPECT_EQ(main.FNoteList[i]->Left(), 10 * i);
    }
  });
}

TEST(Load, DamagedFilesCostOnlyThemselves) {
  ProgramFolder folder;
  folder.CopyFixture("damaged");
  std::string unreadable = folder.Read("Label3.dat");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // A broken "font.dat" costs the default font only: settings and notes load.
    EXPECT_EQ(main.FontDialog1.Font, Font{});
    EXPECT_EQ(main.ColorDialog1.Color, 0x00C0FFC0);
    ASSERT_EQ(main.FNoteList.size(), 3u);
    TfrmTavlo& timer = *main.FNoteList[0];
    TfrmTavlo& badLine = *main.FNoteList[1];
    TfrmTavlo& noDa2 = *main.FNoteList[2];
    EXPECT_TRUE(timer.FFlags.HasTimer());
    EXPECT_DOUBLE_EQ(timer.FTimerAt, 45000.75);
    EXPECT_EQ(timer.Color(), 0xFF8080);
    // Bounds and flags up to the bad line; the rest as for a new note, never
    // borrowed from the note before.
    EXPECT_EQ(badLine.Left(), 40);
    EXPECT_EQ(badLine.Width(), 160);
    EXPECT_EQ(badLine.Top(), 50);
    EXPECT_EQ(badLine.FFlags.Layer(), 2u);
    EXPECT_FALSE(badLine.FFlags.HasTimer());
    EXPECT_EQ(badLine.FTimerAt, 0);
    EXPECT_EQ(badLine.Color(), 0x00C0FFC0);
    EXPECT_EQ(badLine.FIconWidth, 32);
    EXPECT_EQ(badLine.FFileName, " ");
    EXPECT_EQ(badLine.FExternalName, " ");
    // No ".da2": placed as a new note after the last one made (number 2).
    EXPECT_EQ(noDa2.Left(), (1024 - 177) / 2 + 20);
    EXPECT_EQ(noDa2.Top(), (768 - 33) / 2 + 20);
    EXPECT_EQ(noDa2.lbNaiyou.Caption(), "da2 のないメモ");
    EXPECT_EQ(noDa2.Number(), 3);
  });
  // The unreadable note is set aside whole, never deleted, and the user is told once.
  EXPECT_EQ(folder.Read("Unreadable-Label3.dat"), unreadable);
  EXPECT_TRUE(folder.Exists("Unreadable-Label3.da2"));
  ASSERT_EQ(run.backend.messages.size(), 1u);
  EXPECT_NE(run.backend.messages[0].text.find("Unreadable-Label3.dat"), std::string::npos);
  std::vector<std::string> expected = {"Label1.da2", "Label1.dat", "Label2.da2",
                                       "Label2.dat", "Label3.da2", "Label3.dat"};
  EXPECT_EQ(folder.Names("Label"), expected);
}

TEST(Load, ShortOrUnknownSettingsFallBackToDefaultsAndTheNotesStillLoad) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"seven lines", {"130", "177", "33", "300", "400", "0", "0"}},
      {"letter case", {"VER1.10", "177", "33"}},
      {"blank in mark", {"130 ", "177", "33", "300", "400", "0", "0", "10"}},
      {"layer 9", {"130", "177", "33", "300", "400", "0", "9", "10", " "}},
      {"not a number", {"130", "wide", "33", "300", "400", "0", "0", "10", " "}},
      {"beyond 32 bits", {"130", "99999999999999999999", "33", "300", "400", "0", "0", "10"}},
      {"control bytes", {"130", std::string("17\0" "7", 4), "33", "300", "400", "0", "0", "10"}},
      {"foreign bytes", {"\x89\x50\x4E\x47", "\xFF\xFE", "\x1A"}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2(c.lines));
    folder.Write("Label4.da2", NoteDa2(1, 2));
    folder.Write("Label4.dat", LabelStream("kept"));
    TavloRun run(folder);
    run.Run([&](TfrmMain& main) {
      ASSERT_EQ(main.FNoteList.size(), 1u) << c.name;
      EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "kept");
      EXPECT_EQ(main.FNoteList[0]->Left(), 1);
      EXPECT_EQ(main.FDefaultWidth, 177);
      EXPECT_EQ(main.FCurrentLayer, 0);
      EXPECT_EQ(main.mmIni.Count(), 18u) << c.name;
      main.btNew.NotifyClick();
      ASSERT_EQ(main.FNoteList.size(), 2u);
      EXPECT_EQ(main.FNoteList[1]->Number(), 2) << c.name;
    });
    EXPECT_EQ(folder.DatCaption(1), "kept") << c.name;
    EXPECT_TRUE(run.backend.messages.empty()) << c.name;
    format::LineList saved = format::LineList::Parse(folder.Read("tavlo.xxx"));
    EXPECT_EQ(saved.Get(0), "130") << c.name;
    EXPECT_EQ(saved.Count(), 18u);
    // The next start loads every note again.
    TavloRun next(folder);
    next.Run([&](TfrmMain& main) { EXPECT_EQ(main.FNoteList.size(), 2u) << c.name; });
  }
}

TEST(Load, SettingsLinesAreReadAndExtraLinesSurviveASave) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines("3", 2)));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.Left(), 300);
    EXPECT_EQ(main.Top(), 400);
    EXPECT_EQ(main.FCurrentLayer, 3);
    EXPECT_TRUE(main.mnu3KaisouItems[3]->Checked());
    EXPECT_FALSE(main.mnu3KaisouItems[0]->Checked());
    EXPECT_EQ(main.mnu3KaisouItems[1]->Caption, "一");
    EXPECT_EQ(main.mnuKaisouItems[7]->Caption, "七");
    main.SetLeft(333);
  });
  format::LineList saved = format::LineList::Parse(folder.Read("tavlo.xxx"));
  ASSERT_EQ(saved.Count(), 20u);
  EXPECT_EQ(saved.Get(3), "333");
  EXPECT_EQ(saved.Get(11), "一");
  EXPECT_EQ(saved.Get(18), "extra 0");
  EXPECT_EQ(saved.Get(19), "extra 1");
}

TEST(Load, LayerEightChecksAllLayersAndIsKept) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines("8")));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.FCurrentLayer, 8);
    EXPECT_TRUE(main.mnu3KaisouItems[0]->Checked());
  });
  EXPECT_EQ(format::LineList::Parse(folder.Read("tavlo.xxx")).Get(6), "8");
}

TEST(Load, OlderFormatIsConvertedToTheCurrentOne) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2({"Ver1.10", "150", "40", "5", "6", "7", "8", "12"}));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(main.Left(), 200);
    EXPECT_EQ(main.Top(), 240);
    EXPECT_EQ(main.FDefaultWidth, 150);
    ASSERT_EQ(main.mmIni.Count(), 18u);
    EXPECT_EQ(main.mmIni.Get(0), "130");
    EXPECT_EQ(main.mmIni.Get(11), "階層１");
  });
}

TEST(Load, AutoLaunchAsksOnceAndItsAnswerHolds) {
  struct Case {
    std::uint32_t tick;
    std::vector<int> answers;
    size_t questions, launches;
  } cases[] = {
      {60000, {}, 0, 2},                // near system start: no question
      {3600000, {ui::idYes}, 1, 2},     // later: asked once, yes for all
      {3600000, {ui::idNo}, 1, 0},      // no stops every auto-launch of this start
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Da2(SettingsLines()));
    for (int n = 1; n <= 2; ++n) {
      folder.Write("Label" + std::to_string(n) + ".da2",
                   Da2({"0", "177", "0", "33", "1", "0", "0", "C:\\app" + std::to_string(n) + ".exe",
                        " ", "32", "32"}));
      folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("x"));
    }
    TavloRun run(folder);
    run.clock.tick = c.tick;
    run.backend.messageAnswers.assign(c.answers.begin(), c.answers.end());
    run.Run();
    size_t questions = 0;
    for (const auto& m : run.backend.messages)
      if (m.caption == "自動起動" && m.text == "自動起動をしますか？") ++questions;
    EXPECT_EQ(questions, c.questions);
    ASSERT_EQ(run.shell.launches.size(), c.launches);
    if (c.launches) {
      EXPECT_EQ(run.shell.launches[0].file, "C:\\app1.exe");
      EXPECT_EQ(run.shell.launches[0].directory, "C:\\");
    }
  }
}

TEST(Load, VisibilityAtStartFollowsTheLayerNotTheHiddenBit) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines("5")));
  format::NoteFlags hidden;
  hidden.SetHidden(true);
  format::NoteFlags layer3;
  layer3.SetLayer(3);
  format::NoteFlags layer5;
  layer5.SetLayer(5);
  folder.Write("Label1.da2", NoteDa2(0, 0, hidden.Signed()));
  folder.Write("Label2.da2", NoteDa2(0, 0, layer3.Signed()));
  folder.Write("Label3.da2", NoteDa2(0, 0, layer5.Signed()));
  for (int n = 1; n <= 3; ++n) folder.Write("Label" + std::to_string(n) + ".dat", LabelStream("x"));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 3u);
    EXPECT_TRUE(main.FNoteList[0]->Visible());
    EXPECT_TRUE(main.FNoteList[0]->FFlags.Hidden());
    EXPECT_FALSE(main.FNoteList[1]->Visible());
    EXPECT_TRUE(main.FNoteList[2]->Visible());
  });
}

TEST(Load, ANoteSavedWhileEditedLoadsWithItsTextVisible) {
  format::Component label{"TLabel", "lbNaiyou", {}, {}};
  label.properties.push_back({"Caption", format::Value::String("editing")});
  label.properties.push_back({"Visible", format::Value::Bool(false)});
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  folder.Write("Label1.da2", NoteDa2(0, 0));
  folder.Write("Label1.dat", format::WriteComponentStream(label));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 1u);
    EXPECT_TRUE(main.FNoteList[0]->lbNaiyou.Visible());
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "editing");
  });
}

// A stored label puts its own text on the note; one from another writer that
// holds no text leaves the note with a new note's text.
TEST(Load, ALabelWithoutTextLoadsWithTheNewNoteText) {
  format::Component withText{"TLabel", "lbNaiyou", {}, {}};
  withText.properties.push_back({"Caption", format::Value::String("kept")});
  format::Component without{"TLabel", "lbNaiyou", {}, {}};
  without.properties.push_back({"WordWrap", format::Value::Bool(true)});
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  folder.Write("Label1.da2", NoteDa2(0, 0));
  folder.Write("Label1.dat", format::WriteComponentStream(withText));
  folder.Write("Label2.da2", NoteDa2(0, 0));
  folder.Write("Label2.dat", format::WriteComponentStream(without));
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 2u);
    EXPECT_EQ(main.FNoteList[0]->lbNaiyou.Caption(), "kept");
    EXPECT_EQ(main.FNoteList[1]->lbNaiyou.Caption(), kDefaultNoteText);
  });
}

// Many notes, read a batch at a time and made one by one: each gets its own
// files, whatever batch they fall in, and a broken or missing file far down
// the folder costs only its note.
TEST(Load, EveryNoteOfALargeFolderGetsItsOwnFiles) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2(SettingsLines()));
  for (int i = 1; i <= 100; ++i) {
    std::string name = "Label" + std::to_string(i);
    if (i != 77) folder.Write(name + ".da2", NoteDa2(i, 2 * i));
    folder.Write(name + ".dat",
                 i == 55 ? std::string("not a label") : LabelStream("note " + std::to_string(i)));
  }
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 99u);
    for (TfrmTavlo* note : main.FNoteList) {
      const std::string& text = note->lbNaiyou.Caption();
      ASSERT_EQ(text.rfind("note ", 0), 0u) << text;
      int i = std::stoi(text.substr(5));
      if (i == 77) {
        // No ".da2": placed as a new note after the one made before it.
        int n = note->Number() - 1;
        EXPECT_EQ(note->Left(), (1024 - 177) / 2 + (n % 10) * 10 + (n / 10) * 20);
        EXPECT_EQ(note->Top(), (768 - 33) / 2 + (n % 10) * 10);
      } else {
        EXPECT_EQ(note->Left(), i) << text;
        EXPECT_EQ(note->Top(), 2 * i) << text;
      }
    }
  });
  EXPECT_EQ(folder.Read("Unreadable-Label55.dat"), "not a label");
  ASSERT_EQ(run.backend.messages.size(), 1u);
}

TEST(Notes, NumbersFollowTheListAndFilesFollowTheNotes) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    for (int i = 0; i < 3; ++i) main.btNew.NotifyClick();
    ASSERT_EQ(main.FNoteList.size(), 3u);
    EXPECT_EQ(main.FNoteList[0]->Left(), 423);
    EXPECT_EQ(main.FNoteList[2]->Left(), 443);
    EXPECT_EQ(main.FNoteList[2]->lbNaiyou.Caption(), kDefaultNoteText);
    EXPECT_EQ(main.FNoteList[2]->lbNaiyou.Hint(), "No.3");
    main.DeleteNote(*main.FNoteList[2]);
    EXPECT_FALSE(folder.Exists("Label3.dat"));
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->Number(), 3);
    main.DeleteNote(*main.FNoteList[1]);
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->Number(), 4);
    // Deleting a note whose ".da2" is gone deletes its ".dat" quietly.
    ::unlink((folder.Path() + "Label1.da2").c_str());
    main.DeleteNote(*main.FNoteList[0]);
    EXPECT_FALSE(folder.Exists("Label1.dat"));
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

TEST(Notes, DragMovesByThePointersTravelAndSavesAtTheRelease) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.btNew.NotifyClick();
    TfrmTavlo& note = *main.FNoteList[0];
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Left, 5, 6);
    // The label moves with the window, so the pointer's label coordinates
    // show the travel since the last move.
    note.lbNaiyou.NotifyMouseMove(25, 46);
    note.lbNaiyou.NotifyMouseMove(-1000, 6);
    EXPECT_EQ(note.Left(), 423 + 20 - 1005);
    EXPECT_EQ(note.Top(), 367 + 40);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), "423");
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, -1000, 6);
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(0), IntToStr(note.Left()));
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label1.da2")).Get(2), "407");
  });
}

}  // namespace
}  // namespace tavlo::testing
