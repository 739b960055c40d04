// The dialog controls of the ui layer on the headless back end: what a user's
// action does to their state and which events follow.
#include "ui/dialog_controls.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/headless_backend.h"
#include "ui/application.h"
#include "ui/form.h"

namespace tavlo::testing {
namespace {

// The tests act on real controls in three ways and then compare state and recorded events: setters
// stand for the program, User helpers for a person, and Notify calls for the system. Each test
// starts from its own Window, whose members are built in order, so the application gets a finished
// back end and the form a finished application. The form is shown at once because input to a
// control the user cannot reach counts as a test failure. Controls are declared after the Window,
// so they are destroyed before the form they sit on.
struct Window {
  HeadlessBackend backend;
  ui::Application app{backend};
  ui::Form& form = app.CreateForm<ui::Form>("frmTest", ui::FormStyle{});
  Window() { form.Show(); }
};

TEST(DialogControls, UpDownTakesOnlyWholeNumbersWithinItsRangeFromItsEdit) {
  Window w;
  ui::Edit edit(w.form, "edit");
  ui::UpDown upDown(w.form, "upDown");
  edit.SetBounds(10, 20, 30, 20);
  upDown.SetRange(0, 150);
  upDown.SetAssociate(&edit);
  upDown.SetPosition(10);
  EXPECT_EQ(edit.Text(), "10");
  // The arrows attach to the edit's right edge and take its top and height: left is 10 + 30 = 40.
  EXPECT_EQ((std::array{upDown.Left(), upDown.Top(), upDown.Height()}), (std::array{40, 20, 20}));
  struct Step {
    const char* typed;
    // The rows run on one control, so a rejected text must leave the position of the row before:
    // "200" keeps 120, "1e2" keeps 150 and "151" keeps 7. Reordering rows changes the expected
    // values.
    int position;  // afterwards
  } steps[] = {{"120", 120}, {"200", 120}, {"abc", 120}, {"", 120}, {"-1", 120},
               {"0", 0},     {"150", 150}, {"1e2", 150}, {"+7", 7}, {"151", 7}};
  for (const Step& s : steps) {
    UserType(edit, s.typed);
    EXPECT_EQ(upDown.Position(), s.position) << s.typed;
  }
  // The arrows step from the last valid number, write it and stop at the ends.
  UserType(edit, "149");
  UserStep(upDown, 1);
  EXPECT_EQ(edit.Text(), "150");
  // Already at 150, so this step must change neither the position nor the text.
  UserStep(upDown, 1);
  EXPECT_EQ((std::pair{upDown.Position(), edit.Text()}), (std::pair{150, std::string("150")}));
  UserType(edit, "0");
  UserStep(upDown, -1);
  EXPECT_EQ((std::pair{upDown.Position(), edit.Text()}), (std::pair{0, std::string("0")}));
  // A position outside the range is brought inside.
  upDown.SetPosition(500);
  // The edit held "0" before, so this also shows that the clamped value is written back to it.
  EXPECT_EQ(edit.Text(), "150");
}

TEST(DialogControls, EditChangeFollowsEveryChangeOnce) {
  Window w;
  ui::Edit edit(w.form, "edit");
  std::vector<std::string> seen;
  // The caption is read inside the handler, so the new text must already be in place when the
  // event fires.
  edit.OnChange = [&](ui::Control& c) { seen.push_back(c.Caption()); };
  edit.SetText("a");        // by the program
  UserType(edit, "ab");     // by the user
  edit.NotifyEdited("ab");  // the system echoing a change already known
  edit.SetText("ab");       // no change
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab"}));
}

TEST(DialogControls, CheckBoxesAndRadioButtonsChangeOnTheUsersClick) {
  Window w;
  ui::Panel left(w.form, "left"), right(w.form, "right");
  ui::RadioButton a(left, "a"), b(left, "b"), c(right, "c");
  ui::CheckBox box(w.form, "box");
  int clicks = 0;
  for (ui::Control* control : std::initializer_list<ui::Control*>{&a, &b, &c, &box})
    control->OnClick = [&](ui::Control&) { ++clicks; };

  c.SetChecked(true);
  a.SetChecked(true);  // the program: no event
  EXPECT_EQ(clicks, 0);
  // Checking b clears a, its sibling on the left panel, while c on the right panel keeps its
  // check.
  UserClick(b);
  EXPECT_EQ((std::array{a.Checked(), b.Checked(), c.Checked()}), (std::array{false, true, true}))
      << "only the radio buttons of the same parent form a group";
  UserClick(b);  // already checked: still the user's click
  EXPECT_EQ(clicks, 2);
  UserClick(box);
  EXPECT_TRUE(box.Checked());
  UserClick(box);
  EXPECT_FALSE(box.Checked());
  box.SetEnabled(false);
  // Delivered straight to the disabled box, so the box itself has to ignore it. The count stays at
  // 4: two clicks on b and two on the box.
  box.NotifyClick();
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 4);
}

TEST(DialogControls, RadioGroupSpreadsItsItemsAndReportsEachClick) {
  Window w;
  ui::RadioGroup group(w.form, "group");
  group.SetBounds(8, 136, 169, 49);
  group.SetColumns(2);
  group.SetItems({"one", "two", "three", "four"});
  std::vector<int> clicked;
  // Recording the index from within the event proves that the choice is updated before the handler
  // runs.
  group.OnClick = [&](ui::Control&) { clicked.push_back(group.ItemIndex()); };
  EXPECT_EQ(group.ItemIndex(), -1);
  // Two columns of two rows, inside the frame and below the caption.
  for (size_t i = 0; i < group.Count(); ++i) {
    ui::RadioButton& item = group.Button(i);
    // Items fill a column before starting the next: 0 and 1 stand at 8, 2 and 3 at 84.
    EXPECT_EQ(item.Left(), i < 2 ? 8 : 8 + 76) << i;
    EXPECT_GE(item.Top(), 14) << i;
    EXPECT_LE(item.Top() + item.Height(), 49) << i;
  }
  EXPECT_LT(group.Button(0).Top(), group.Button(1).Top());
  UserClick(group.Button(2));
  UserClick(group.Button(2));
  UserClick(group.Button(1));
  // The second click on item 2 is reported although the choice did not change.
  EXPECT_EQ(clicked, (std::vector<int>{2, 2, 1}));
  EXPECT_FALSE(group.Button(2).Checked());
  group.SetEnabled(false);
  EXPECT_FALSE(Reachable(group.Button(0)));
  // Button 1 was clicked last, so it is the one that -1 has to clear; the program can do this even
  // while the group is disabled.
  group.SetItemIndex(-1);
  EXPECT_FALSE(group.Button(1).Checked());
}

TEST(DialogControls, PagesShowOnlyTheActiveSheetAndHiddenTabsAreNotChosen) {
  Window w;
  ui::PageControl pages(w.form, "pages");
  pages.SetBounds(8, 8, 401, 273);
  ui::TabSheet one(pages, "one"), two(pages, "two"), three(pages, "three");
  ui::Edit onTwo(two, "onTwo");
  EXPECT_EQ(pages.ActivePage(), &one);
  // Sheet bounds are relative to the page control, so its own offset of 8 does not appear: 401 -
  // 393 leaves 4 on each side, and 273 - 24 - 245 leaves 4 below.
  EXPECT_EQ((std::array{one.Left(), one.Top(), one.Width(), one.Height()}),
            (std::array{4, 24, 393, 245}));
  EXPECT_FALSE(Reachable(onTwo));
  UserSelectTab(pages, 1);
  EXPECT_EQ(pages.ActivePage(), &two);
  EXPECT_TRUE(Reachable(onTwo));
  EXPECT_EQ((std::array{one.Visible(), two.Visible(), three.Visible()}),
            (std::array{false, true, false}));
  one.SetTabVisible(false);
  // This hides the tab of the page that is active at this moment.
  two.SetTabVisible(false);
  EXPECT_EQ(pages.VisibleTabs(), (std::vector<ui::TabSheet*>{&three}));
  // With the first two tabs hidden, index 0 must end on three and not on one.
  UserSelectTab(pages, 0);
  EXPECT_EQ(pages.ActivePage(), &three);
}

TEST(DialogControls, ModalRunEndsWithTheResultSetInsideOrCancelWhenClosed) {
  Window w;
  ui::Form& dialog = w.app.CreateForm<ui::Form>("frmDialog", ui::FormStyle{});
  ui::SpeedButton ok(dialog, "ok");
  ok.OnClick = [&](ui::Control&) { dialog.SetModalResult(ui::mrOk); };
  bool visibleInside = false;
  // The back end calls this during ShowModal, the one time the dialog is both visible and modal,
  // so the state is saved here and checked after the call returns.
  w.backend.onModal = [&](ui::Form& form) {
    visibleInside = form.Visible() && form.Modal();
    UserClick(ok);
  };
  EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
  EXPECT_TRUE(visibleInside);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
  // Closed by its close box; the form is not destroyed and can run again.
  w.backend.onModal = nullptr;
  // With no callback the run ends as a close. Getting mrCancel also shows that the mrOk of the
  // first run was not carried over.
  EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
  EXPECT_EQ(w.backend.modalRuns, 2);
  EXPECT_TRUE(w.backend.modalForms.empty());
}

TEST(DialogControls, KeysArriveOnTheControlTheyAreTypedInto) {
  Window w;
  ui::Edit edit(w.form, "edit");
  ui::Button button(w.form, "button");
  std::vector<std::string> seen;
  for (ui::Control* control : std::initializer_list<ui::Control*>{&edit, &button}) {
    control->OnKeyDown = [&](ui::Control& c, int key) {
      seen.push_back(c.Name() + " down " + std::to_string(key));
    };
    control->OnKeyUp = [&](ui::Control& c, int key) {
      seen.push_back(c.Name() + " up " + std::to_string(key));
    };
  }
  UserKey(edit, 'A');
  UserKey(button, ui::VK_ESCAPE_KEY);
  // One key press gives a down and then an up on the same control; 'A' is 65 and the escape key
  // 27.
  EXPECT_EQ(seen, (std::vector<std::string>{"edit down 65", "edit up 65", "button down 27",
                                            "button up 27"}));

  // No key reaches a control the user cannot reach.
  seen.clear();
  button.SetEnabled(false);
  // The check is inverted: it passes when UserKey itself reports a failure containing this text.
  EXPECT_NONFATAL_FAILURE(UserKey(button, ui::VK_ESCAPE_KEY), "a user cannot reach it");
  // The edit is still enabled, but hiding its form is enough to put it out of reach.
  w.form.Hide();
  EXPECT_NONFATAL_FAILURE(UserKey(edit, 'A'), "a user cannot reach it");
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace tavlo::testing
