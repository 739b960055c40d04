// The tray icon, the layer filter and the arrangement, driven as a user would.
#include <gtest/gtest.h>

#include "format/line_list.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// These are the numbers Windows gives its mouse messages (WM_LBUTTONDOWN is 0x201 = 513), passed
// to TrayMouse as what the user did on the icon.
constexpr std::intptr_t kLeftDown = 513, kRightDown = 516, kMouseMove = 512, kLeftUp = 514;

// Makes the note through the New button, so it is the last in the list, then writes layer and
// hidden flag straight into its flags. No menu is involved, so a test that wants the filter to act
// on these flags picks a layer afterwards. The list holds pointers, so the reference stays good
// when more notes are added.
TfrmTavlo& NoteOnLayer(TfrmMain& main, unsigned layer, bool hidden = false) {
  main.btNew.NotifyClick();
  TfrmTavlo& note = *main.FNoteList.back();
  note.FFlags.SetLayer(layer);
  note.FFlags.SetHidden(hidden);
  return note;
}

TEST(Tray, IconLivesFromStartToExitWithItsTip) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    EXPECT_EQ(run.backend.trayOwner, &main);
    EXPECT_EQ(run.backend.trayMessage, 1424u);
    EXPECT_EQ(run.backend.trayTip, "Tavlo");
  });
  // Run has returned, so the program has ended and must have taken its icon away.
  EXPECT_EQ(run.backend.trayOwner, nullptr);
}

TEST(Tray, LeftClickBringsTheMainWindowBackAndRightClickOpensTheMenu) {
  ProgramFolder folder;
  TavloRun run(folder);
  std::vector<std::pair<bool, bool>> shownItems;
  // Called after the menu's own OnPopup handler, so the pairs record the items as the user would
  // see them.
  run.backend.onPopup = [&](ui::PopupMenu& menu, int, int) {
    auto& main = static_cast<TfrmMain&>(*run.backend.App()->MainForm());
    EXPECT_EQ(&menu, &main.PopupMenu3);
    shownItems.emplace_back(main.mnu3New->Visible, main.mnu3Settei->Visible);
  };
  run.Run([&](TfrmMain& main) {
    run.backend.cursor = {1012, 757};
    run.backend.TrayMouse(kRightDown);  // visible: no new/settings in the menu
    main.btHide.NotifyClick();
    EXPECT_FALSE(main.Visible());
    // Moving over the icon or releasing the button must not bring the window back; only the press
    // does.
    for (std::intptr_t other : {kMouseMove, kLeftUp}) run.backend.TrayMouse(other);
    EXPECT_FALSE(main.Visible());
    run.backend.TrayMouse(kRightDown);  // hidden: both offered
    // Emptied so that the last entry checked below can only come from the left click.
    run.backend.frontOrder.clear();
    run.backend.TrayMouse(kLeftDown);
    EXPECT_TRUE(main.Visible());
    ASSERT_FALSE(run.backend.frontOrder.empty());
    EXPECT_EQ(run.backend.frontOrder.back(), &main);
    run.backend.TrayMouse(kLeftDown);  // already visible: stays, comes to the front
    EXPECT_TRUE(main.Visible());
    // The main window's own context menu is the same menu, as the last right click left it.
    EXPECT_EQ(main.PopupMenu(), &main.PopupMenu3);
  });
  // Exactly two entries also prove that the moves, the release and the left clicks opened no menu.
  std::vector<std::pair<bool, bool>> expected = {{false, false}, {true, true}};
  EXPECT_EQ(shownItems, expected);
}

TEST(Tray, AnotherStartBringsTheMainWindowBackInFront) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    NewNote(main);
    main.btHide.NotifyClick();
    ASSERT_FALSE(main.Visible());
    // The first round finds the main window hidden, the second finds it already shown by the
    // first. The variable only labels a failure.
    for (bool hidden : {true, false}) {
      run.backend.frontOrder.clear();
      run.backend.ShowRequest();
      EXPECT_TRUE(main.Visible()) << hidden;
      ASSERT_FALSE(run.backend.frontOrder.empty()) << hidden;
      EXPECT_EQ(run.backend.frontOrder.back(), &main) << hidden;
    }
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

TEST(Tray, NewNoteItemMakesANote) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.mnu3New->Click();
    EXPECT_EQ(main.FNoteList.size(), 1u);
    // Checked while the program still runs: the note is on disk as soon as it is made, not only at
    // exit.
    EXPECT_TRUE(folder.Exists("Label1.dat"));
  });
}

TEST(Layers, ChoosingALayerFiltersTheNotesAndIsSaved) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    // A note on layer 0 belongs to every layer, so it shows whichever one is current unless it is
    // hidden.
    TfrmTavlo& all = NoteOnLayer(main, 0);
    TfrmTavlo& allHidden = NoteOnLayer(main, 0, true);
    TfrmTavlo& three = NoteOnLayer(main, 3);
    TfrmTavlo& threeHidden = NoteOnLayer(main, 3, true);
    TfrmTavlo& four = NoteOnLayer(main, 4);
    main.mnu3KaisouItems[3]->Click();
    EXPECT_EQ(main.FCurrentLayer, 3);
    EXPECT_TRUE(main.mnu3KaisouItems[3]->Checked());
    EXPECT_FALSE(main.mnu3KaisouItems[0]->Checked());
    // The file is read before the program ends, so the choice must be saved at the click itself.
    EXPECT_EQ(format::LineList::Parse(folder.Read("tavlo.xxx")).Get(6), "3");
    EXPECT_TRUE(all.Visible());
    EXPECT_FALSE(allHidden.Visible());
    EXPECT_TRUE(three.Visible());
    EXPECT_TRUE(threeHidden.Visible());  // its own layer shows it, hidden or not
    EXPECT_FALSE(four.Visible());
    main.mnu3KaisouItems[0]->Click();  // "全層"
    EXPECT_EQ(main.FCurrentLayer, 0);
    EXPECT_TRUE(four.Visible());
    // Layer 0 respects the hidden flag, so this note, shown a moment ago under layer 3, goes away
    // again.
    EXPECT_FALSE(threeHidden.Visible());
    EXPECT_FALSE(allHidden.Visible());
    // A new note belongs to the current layer and shows.
    main.mnu3KaisouItems[5]->Click();
    main.btNew.NotifyClick();
    EXPECT_EQ(main.FNoteList.back()->FFlags.Layer(), 5u);
    EXPECT_TRUE(main.FNoteList.back()->Visible());
  });
}

TEST(Layers, MovingANoteToAnotherLayer) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    main.mnu3KaisouItems[2]->Click();
    TfrmTavlo& note = NoteOnLayer(main, 2);
    // Layer 2 is current. Layer 0 belongs to all and keeps the note shown, layer 2 is the current
    // one, and layer 5 takes it out of sight.
    struct Step {
      size_t item;
      bool visibleAfter;
    } steps[] = {{0, true}, {2, true}, {5, false}};
    for (const Step& step : steps) {
      // Each step starts from a shown note, so the visibility afterwards is the result of the move
      // alone.
      note.SetVisible(true);
      // The menu items belong to the main window, so this press has to come first: it is what ties
      // them to this note.
      note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 1, 1);
      main.mnuKaisouItems[step.item]->Click();
      EXPECT_EQ(note.FFlags.Layer(), step.item);
      EXPECT_EQ(note.Visible(), step.visibleAfter) << step.item;
      // The layer is packed into the flags, which the file keeps as one signed decimal number,
      // hence the way back through FromSigned. Reading after each step shows that every move is
      // saved at once.
      EXPECT_EQ(format::NoteFlags::FromSigned(
                    std::stoi(format::LineList::Parse(folder.Read("Label1.da2")).Get(4)))
                    .Layer(),
                step.item);
    }
    // With all layers current, moving never hides.
    main.mnu3KaisouItems[0]->Click();
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.mnuKaisouItems[6]->Click();
    EXPECT_TRUE(note.Visible());
  });
}

TEST(Layers, AHiddenNoteReappearsWithItsLayerAndKeepsItsEntry) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NoteOnLayer(main, 6);
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 1, 1);
    main.PopupMenu1.Item(1).Click();  // "非表示(&V)"
    EXPECT_FALSE(note.Visible());
    main.mnu3KaisouItems[6]->Click();
    EXPECT_TRUE(note.Visible());
    // Hiding and showing again must neither drop the note's entry nor add a second one.
    EXPECT_EQ(main.mnu3Visible->Count(), 1u);
  });
}

TEST(Arrange, OnlyTheCurrentLayersNotesMoveAndAllAreSaved) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& a = NoteOnLayer(main, 4);
    TfrmTavlo& other = NoteOnLayer(main, 2);
    TfrmTavlo& b = NoteOnLayer(main, 0, true);
    TfrmTavlo& c = NoteOnLayer(main, 4);
    main.mnu3KaisouItems[4]->Click();
    // Kept to show that the note on layer 2 is not moved by the arrangement.
    int otherLeft = other.Left(), otherTop = other.Top();
    main.FArrangeSpacing = 5;
    main.Mnu3MainKaisou->Parent()->Item(4).Item(0).Click();  // 整列 > 左整列
    EXPECT_EQ(a.Left(), 0);
    EXPECT_EQ(a.Top(), 0);
    // Had the note on layer 2 taken a place in the column, b would stand at 76 and c at 114.
    EXPECT_EQ(b.Top(), 38);  // hidden notes take their place, no gap for the other layer
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(c.Top(), 76);
    EXPECT_EQ(other.Left(), otherLeft);
    EXPECT_EQ(other.Top(), otherTop);
    // c was the fourth note made, so its new top must be in the files of Label4.
    EXPECT_EQ(format::LineList::Parse(folder.Read("Label4.da2")).Get(2), "76");
    main.Mnu3MainKaisou->Parent()->Item(4).Item(1).Click();  // 右整列
    // Flush with the right edge: a screen width of 1024 less a note width of 177 gives a left of
    // 847.
    EXPECT_EQ(c.Left(), 1024 - 177);
  });
}

}  // namespace
}  // namespace tavlo::testing
