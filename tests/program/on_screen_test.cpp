// Notes and the main window kept where a user can reach them: a window that
// no monitor shows comes onto the desktop when it is shown and when the
// monitors change; a window on a monitor, even in part, stays where it is.
// A note is only shown there: its files keep its own place, which another PC
// with other screens shares, until the user places the note here.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "format/line_list.h"
#include "store/folder_follow.h"
#include "support/command_client.h"
#include "support/failing_file_system.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// The settings of a folder: the main window at (left, top), the current layer.
std::string Settings(int left, int top, int layer = 0) {
  return Da2({"130", "177", "33", std::to_string(left), std::to_string(top), "0",
              std::to_string(layer), "10", " ", " ", " ", "a", "b", "c", "d", "e", "f", "g"});
}

struct StoredNote {
  int left, top, width, height;
  std::int32_t flags = 0;
};

void WriteNote(const ProgramFolder& folder, int number, const StoredNote& n) {
  std::string name = "Label" + std::to_string(number);
  folder.Write(name + ".da2", Da2({std::to_string(n.left), std::to_string(n.width),
                                   std::to_string(n.top), std::to_string(n.height),
                                   std::to_string(n.flags), "0", "8454143", " ", " ", "32", "32"}));
  folder.Write(name + ".dat", LabelStream("note " + std::to_string(number) + "\n"));
}

// Left and top as the note's ".da2" holds them.
std::pair<int, int> SavedPlace(const ProgramFolder& folder, int number) {
  format::LineList lines =
      format::LineList::Parse(folder.Read("Label" + std::to_string(number) + ".da2"));
  return {std::stoi(lines.Get(0)), std::stoi(lines.Get(2))};
}

std::pair<int, int> PlaceOf(const ui::Form& window) { return {window.Left(), window.Top()}; }

// The colour as the note's ".da2" holds it.
std::string SavedColour(const ProgramFolder& folder, int number) {
  return format::LineList::Parse(folder.Read("Label" + std::to_string(number) + ".da2")).Get(6);
}

// The colour command, as another program (or the colour dialog) sets it.
void SetColour(Client& client, TfrmMain& main, TfrmTavlo& note, std::int32_t colour) {
  EXPECT_EQ(client
                .Send(TAVLO_CMD_SET_COLOR,
                      [&](TavloCommandBlock& b) {
                        b.Handle = main.CommandReference(note);
                        b.Text2.Color = colour;
                      })
                .Code,
            TAVLO_RESULT_OK);
}

void SetBounds(Client& client, TfrmMain& main, TfrmTavlo& note, int left, int top, int width,
               int height) {
  EXPECT_EQ(client
                .Send(TAVLO_CMD_SET_BOUNDS,
                      [&](TavloCommandBlock& b) {
                        b.Handle = main.CommandReference(note);
                        b.Text2.Bounds = {left, top, width, height};
                      })
                .Code,
            TAVLO_RESULT_OK);
}

constexpr std::int32_t kLayer2 = 2 << 16;

TEST(OnScreen, WindowsStoredWhereNoMonitorIsComeOntoTheDesktopAtStartAndNotesKeepTheirFiles) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings(3000, 2000));
  const StoredNote stored[] = {
      {2000, 300, 177, 33},                        // far right of the 1024-wide desktop
      {1000, 300, 177, 33},                        // partly on it: stays
      {-400, -300, 100, 40}, {500, 900, 177, 33},  // below: comes up above the taskbar
      {100, 750, 177, 18},  // behind the taskbar, on the monitor still: stays
  };
  const std::pair<int, int> shown[] = {{847, 300}, {1000, 300}, {0, 0}, {500, 715}, {100, 750}};
  for (int i = 0; i < 5; ++i) WriteNote(folder, i + 1, stored[i]);
  const std::map<std::string, std::string> files = folder.Files("Label");
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(PlaceOf(*main.FNoteList[i]), shown[i]) << "note " << i + 1;
      EXPECT_EQ(main.FNoteList[i]->Width(), stored[i].width) << "the size is kept";
    }
    EXPECT_EQ(folder.Files("Label"), files) << "no note file written";
    // The main window, 271 x 61 with its frame, into the work area's corner.
    EXPECT_EQ(PlaceOf(main), std::make_pair(753, 687));
  });
  format::LineList settings = format::LineList::Parse(folder.Read("tavlo.xxx"));
  EXPECT_EQ(settings.Get(3), "753");
  EXPECT_EQ(settings.Get(4), "687");
  EXPECT_TRUE(run.backend.messages.empty());
}

TEST(OnScreen, AWindowNotShownStaysWhereItIsUntilItIsShown) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings(100, 100, 1));
  WriteNote(folder, 1, {2000, 300, 177, 33, kLayer2});
  WriteNote(folder, 2, {300, 300, 177, 33});
  constexpr std::intptr_t kLeftDown = 513;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& layered = *main.FNoteList[0];
    TfrmTavlo& plain = *main.FNoteList[1];
    EXPECT_FALSE(layered.Visible());
    EXPECT_EQ(PlaceOf(layered), std::make_pair(2000, 300)) << "out of sight, not moved";

    // Its layer shown from the tray menu: now it comes onto the desktop.
    main.mnu3KaisouItems[2]->Click();
    EXPECT_TRUE(layered.Visible());
    EXPECT_EQ(PlaceOf(layered), std::make_pair(847, 300));
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2000, 300));

    // A hidden note that a command then put off the desktop: 表示 brings it back.
    plain.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    main.PopupMenu1.Item(1).Click();  // 非表示(&V)
    ASSERT_FALSE(plain.Visible());
    Client client(run, main);
    SetBounds(client, main, plain, -900, 300, 177, 33);
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(plain.Visible());
    EXPECT_EQ(PlaceOf(plain), std::make_pair(0, 300));
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(-900, 300));

    // The main window hidden, then moved off: the tray icon's click shows it on the desktop.
    main.btHide.NotifyClick();
    main.SetBounds(5000, 100, main.Width(), main.Height());
    run.backend.TrayMouse(kLeftDown);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(PlaceOf(main), std::make_pair(1024 - main.Width(), 100));
  });
}

TEST(OnScreen, ADragOrACommandPlacesANoteWhereToldAndADueTimerBringsItBack) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    ASSERT_EQ(PlaceOf(note), std::make_pair(423, 367));
    UserDrag(note.lbNaiyou, {{5, 5}, {1605, 5}});
    EXPECT_EQ(PlaceOf(note), std::make_pair(2023, 367)) << "a drag goes where the pointer goes";
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2023, 367));

    Client client(run, main);
    std::uint32_t reference = client.Create("");
    TfrmTavlo& reminder = *main.FNoteList.back();
    auto command = [&](std::int32_t code, const std::function<void(TavloCommandBlock&)>& inputs) {
      EXPECT_EQ(client
                    .Send(code,
                          [&](TavloCommandBlock& b) {
                            b.Handle = reference;
                            inputs(b);
                          })
                    .Code,
                TAVLO_RESULT_OK);
    };
    command(TAVLO_CMD_SET_BOUNDS, [](TavloCommandBlock& b) {
      b.Text2.Bounds.Left = 2000;
      b.Text2.Bounds.Top = 300;
      b.Text2.Bounds.Width = 177;
      b.Text2.Bounds.Height = 33;
    });
    EXPECT_EQ(PlaceOf(reminder), std::make_pair(2000, 300)) << "a command goes where it says";
    command(TAVLO_CMD_SET_FLAGS, [](TavloCommandBlock& b) { b.Text2.Flags.Word = 1 << 5; });
    command(TAVLO_CMD_SET_TIMER,
            [&](TavloCommandBlock& b) { b.Text2.TimerAt = run.clock.now + 1.0 / 86400; });
    run.backend.Advance(1000);
    EXPECT_EQ(PlaceOf(reminder), std::make_pair(2000, 300)) << "not due yet";

    // Due: the note to be brought to the front is brought where it is seen.
    run.clock.now += 2.0 / 86400;
    run.backend.Advance(1000);
    EXPECT_TRUE(reminder.Topmost());
    EXPECT_EQ(PlaceOf(reminder), std::make_pair(847, 300));
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(2000, 300))
        << "the timer's save keeps its place";
    EXPECT_EQ(PlaceOf(note), std::make_pair(2023, 367)) << "no timer, no move";
  });
}

TEST(OnScreen, WhenAMonitorGoesTheWindowsOnItComeToTheOneLeft) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Settings(1600, 50, 1));
  WriteNote(folder, 1, {1500, 300, 177, 33});           // on the second monitor
  WriteNote(folder, 2, {1000, 100, 177, 33});           // across both
  WriteNote(folder, 3, {1500, 400, 177, 33, kLayer2});  // on a layer not shown
  WriteNote(folder, 4, {200, 200, 177, 33});
  TavloRun run(folder);
  const ui::Monitor first = run.backend.monitors[0];
  run.backend.monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}});
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& onSecond = *main.FNoteList[0];
    EXPECT_EQ(PlaceOf(onSecond), std::make_pair(1500, 300));
    EXPECT_EQ(PlaceOf(main), std::make_pair(1600, 50));

    run.backend.monitors = {first};
    run.backend.DisplayChange();
    EXPECT_EQ(PlaceOf(onSecond), std::make_pair(847, 300));
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(1500, 300));
    EXPECT_EQ(PlaceOf(*main.FNoteList[1]), std::make_pair(1000, 100));
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(1000, 100));
    EXPECT_EQ(PlaceOf(*main.FNoteList[2]), std::make_pair(1500, 400)) << "not shown: waits";
    EXPECT_EQ(SavedPlace(folder, 3), std::make_pair(1500, 400));
    EXPECT_EQ(PlaceOf(*main.FNoteList[3]), std::make_pair(200, 200));
    EXPECT_EQ(PlaceOf(main), std::make_pair(1024 - main.Width(), 50));

    // The monitor back: nothing moves again.
    run.backend.monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}});
    run.backend.DisplayChange();
    EXPECT_EQ(PlaceOf(onSecond), std::make_pair(847, 300));
  });
  EXPECT_TRUE(run.backend.messages.empty());
}

constexpr std::int32_t kHidden = 1 << 19;
constexpr std::int32_t kBringToFrontOnce = 1 << 5;
constexpr unsigned kFollowed = store::FolderFollow::kSettleMs + store::FolderFollow::kTickMs;

// Each way a note comes to show at a place its files do not hold: note 1,
// whose own place is (2000, 300) past the right of the 1024-wide desktop,
// ends shown at (847, 300). The folder is set up before the start (the
// current layer is 1), and bring runs in the program.
struct Correction {
  const char* name;
  StoredNote stored;
  std::function<void(TavloRun&)> beforeStart;
  std::function<void(TfrmMain&, TavloRun&, const ProgramFolder&)> bring;
  // The event saves the note for a change of its own (the timer switched
  // off, the hidden bit cleared).
  bool saves;
};

std::vector<Correction> Corrections() {
  return {
      {"at start", {2000, 300, 177, 33}, {}, {}, false},
      {"followed from another PC",
       {300, 300, 177, 33},
       {},
       [](TfrmMain&, TavloRun& run, const ProgramFolder& folder) {
         // Another PC, with a wider desktop, moved it.
         folder.Write("Label1.da2",
                      Da2({"2000", "177", "300", "33", "0", "0", "8454143", " ", " ", "32", "32"}));
         run.folderWatch.Report({"Label1.da2"});
         run.backend.Advance(kFollowed);
       },
       false},
      {"after a display change",
       {2000, 300, 177, 33},
       [](TavloRun& run) {
         run.backend.monitors.push_back({{1024, 0, 2048, 768}, {1024, 0, 2048, 768}});
       },
       [](TfrmMain&, TavloRun& run, const ProgramFolder&) {
         run.backend.monitors.pop_back();
         run.backend.DisplayChange();
       },
       false},
      {"by a timer's 前面に出す",
       {2000, 300, 177, 33, kLayer2},
       {},
       [](TfrmMain& main, TavloRun& run, const ProgramFolder&) {
         Client client(run, main);
         std::uint32_t note = main.CommandReference(*main.FNoteList[0]);
         client.Send(TAVLO_CMD_SET_FLAGS, [&](TavloCommandBlock& b) {
           b.Handle = note;
           b.Text2.Flags.Word = kLayer2 | kBringToFrontOnce;
         });
         client.Send(TAVLO_CMD_SET_TIMER, [&](TavloCommandBlock& b) {
           b.Handle = note;
           b.Text2.TimerAt = run.clock.now + 1.0 / 86400;
         });
         run.clock.now += 2.0 / 86400;
         run.backend.Advance(1000);
       },
       true},
      {"by 表示",
       {2000, 300, 177, 33, kLayer2 | kHidden},
       {},
       [](TfrmMain& main, TavloRun&, const ProgramFolder&) { main.mnu3Visible->Item(0).Click(); },
       true},
  };
}

TEST(OnScreen, APlaceCorrectedForDisplayIsNeverWrittenNorTakenForAChangeHere) {
  for (const Correction& c : Corrections()) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    folder.Write("tavlo.xxx", Settings(100, 100, 1));
    WriteNote(folder, 1, c.stored);
    TavloRun run(folder);
    WriteLog log;
    run.files = &log;
    if (c.beforeStart) c.beforeStart(run);
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = *main.FNoteList[0];
      if (c.bring) c.bring(main, run, folder);
      ASSERT_TRUE(note.Visible());
      ASSERT_EQ(PlaceOf(note), std::make_pair(847, 300));
      if (!c.saves) {
        EXPECT_EQ(log.written, std::vector<std::string>{}) << "nothing changed";
      }
      EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2000, 300));

      // Only the colour changes here: the files keep the note's own place.
      Client client(run, main);
      SetColour(client, main, note, 0x0000FF);
      EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2000, 300));
      EXPECT_EQ(SavedColour(folder, 1), "255");

      // The other PC moves it while this one changes the colour again,
      // before the move is followed: the place is the other PC's, the
      // colour this one's, and the note still shows within reach.
      format::LineList lines = format::LineList::Parse(folder.Read("Label1.da2"));
      lines.Replace(0, "1900");
      folder.Write("Label1.da2", lines.Serialize());
      SetColour(client, main, note, 0x00FF00);
      EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(1900, 300));
      EXPECT_EQ(SavedColour(folder, 1), "65280");
      EXPECT_EQ(PlaceOf(note), std::make_pair(847, 300));
    });
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(1900, 300)) << "nor at exit";
  }
}

// A run whose note 1 shows at (847, 300) while its files hold (2000, 300).
void RunWithNoteShownElsewhere(
    const std::function<void(TfrmMain&, TavloRun&, const ProgramFolder&, TfrmTavlo&)>& script) {
  ProgramFolder folder;
  WriteNote(folder, 1, {2000, 300, 177, 33});
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = *main.FNoteList[0];
    ASSERT_EQ(PlaceOf(note), std::make_pair(847, 300));
    script(main, run, folder, note);
  });
}

TEST(OnScreen, TheUserPlacingANoteHereMakesItsShownPlaceItsOwn) {
  struct Case {
    const char* name;
    std::function<void(TfrmMain&, TavloRun&, TfrmTavlo&)> place;
    std::pair<int, int> saved;
    int savedWidth;
  } cases[] = {
      {"a drag that comes back to where it started",
       [](TfrmMain&, TavloRun&, TfrmTavlo& note) {
         // In the label's coordinates, which move with the note.
         UserDrag(note.lbNaiyou, {{5, 5}, {25, 5}, {-15, 5}});
       },
       {847, 300},
       177},
      {"the frame",
       [](TfrmMain&, TavloRun&, TfrmTavlo& note) { note.NotifyBounds(847, 300, 200, 33); },
       {847, 300},
       200},
      {"command 2, to the place it shows at",
       [](TfrmMain& main, TavloRun& run, TfrmTavlo& note) {
         Client client(run, main);
         SetBounds(client, main, note, 847, 300, 177, 33);
       },
       {847, 300},
       177},
      {"arrangement",
       [](TfrmMain& main, TavloRun&, TfrmTavlo&) {
         main.Mnu3MainKaisou->Parent()->Item(4).Item(0).Click();  // 整列 > 左整列
       },
       {0, 0},
       177},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunWithNoteShownElsewhere([&](TfrmMain& main, TavloRun& run, const ProgramFolder& folder,
                                  TfrmTavlo& note) {
      c.place(main, run, note);
      EXPECT_EQ(PlaceOf(note), c.saved);
      EXPECT_EQ(SavedPlace(folder, 1), c.saved);
      EXPECT_EQ(std::stoi(format::LineList::Parse(folder.Read("Label1.da2")).Get(1)), c.savedWidth);
      // From now on a change of another value writes that place too.
      Client client(run, main);
      SetColour(client, main, note, 0x0000FF);
      EXPECT_EQ(SavedPlace(folder, 1), c.saved);
    });
  }
}

TEST(OnScreen, ACopyAndTheNoteReadBackTakeThePlaceTheNoteShowsAt) {
  RunWithNoteShownElsewhere([&](TfrmMain& main, TavloRun& run, const ProgramFolder& folder,
                                TfrmTavlo& note) {
    Client client(run, main);
    TavloCommandBlock read = client.Send(
        TAVLO_CMD_READ_NOTE, [&](TavloCommandBlock& b) { b.Handle = main.CommandReference(note); });
    ASSERT_EQ(read.Code, TAVLO_RESULT_OK);
    EXPECT_EQ(std::make_pair(read.Text2.Note.Left, read.Text2.Note.Top), std::make_pair(847, 300));
    EXPECT_EQ(std::make_pair(read.Text2.Note.Width, read.Text2.Note.Height),
              std::make_pair(177, 33));

    // 複製: beside the note as the user sees it, and that is the copy's own place.
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    main.PopupMenu1.Item(5).Click();  // 複製(&C)
    ASSERT_EQ(main.FNoteList.size(), 2u);
    EXPECT_EQ(PlaceOf(*main.FNoteList[1]), std::make_pair(857, 310));
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(857, 310));
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2000, 300));
  });
}

}  // namespace
}  // namespace tavlo::testing
