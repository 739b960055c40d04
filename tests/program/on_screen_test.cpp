// Notes and the main window kept where a user can reach them: a window that
// no monitor shows comes onto the desktop when it is shown and when the
// monitors change; a window on a monitor, even in part, stays where it is.
#include <gtest/gtest.h>

#include "format/line_list.h"
#include "support/command_client.h"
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

constexpr std::int32_t kLayer2 = 2 << 16;

TEST(OnScreen, WindowsStoredWhereNoMonitorIsComeOntoTheDesktopAtStartAndAreSavedThere) {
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
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    ASSERT_EQ(main.FNoteList.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(PlaceOf(*main.FNoteList[i]), shown[i]) << "note " << i + 1;
      EXPECT_EQ(SavedPlace(folder, static_cast<int>(i) + 1), shown[i]) << "note " << i + 1;
      EXPECT_EQ(main.FNoteList[i]->Width(), stored[i].width) << "the size is kept";
    }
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
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(2000, 300)) << "out of sight, not moved";

    // Its layer shown from the tray menu: now it comes onto the desktop.
    main.mnu3KaisouItems[2]->Click();
    EXPECT_TRUE(layered.Visible());
    EXPECT_EQ(PlaceOf(layered), std::make_pair(847, 300));
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(847, 300));

    // A hidden note that a command then put off the desktop: 表示 brings it back.
    plain.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    main.PopupMenu1.Item(1).Click();  // 非表示(&V)
    ASSERT_FALSE(plain.Visible());
    plain.SetBounds(-900, 300, 177, 33);
    main.mnu3Visible->Item(0).Click();
    EXPECT_TRUE(plain.Visible());
    EXPECT_EQ(PlaceOf(plain), std::make_pair(0, 300));
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(0, 300));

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
    EXPECT_EQ(SavedPlace(folder, 2), std::make_pair(847, 300));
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
    EXPECT_EQ(SavedPlace(folder, 1), std::make_pair(847, 300));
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

}  // namespace
}  // namespace tavlo::testing
