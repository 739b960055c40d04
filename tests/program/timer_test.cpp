// Note timers driven as a user would: "Timer On(&T)" and the timer tab of the
// properties dialog, the question on a past target, field errors, and the
// timers firing as the clock moves on.
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "dialogs/prop_tavlo.h"
#include "format/line_list.h"
#include "support/date_time_text.h"
#include "support/program_fixture.h"

namespace tavlo::testing {
namespace {

// TDateTime counts in days, so one second is 1/86400 of a day. The tests add multiples of this to
// the clock and to due times.
constexpr TDateTime kSecond = 1.0 / 86400;

// A right press on the note opens its menu; the user chooses the item.
void ChooseFromNoteMenu(TfrmMain& main, TfrmTavlo& note, ui::MenuItem& item) {
  // The press alone refreshes the check marks of the menu items; other tests send only the press
  // and then read TimerOn1. The release completes the right click before an item is chosen.
  note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
  note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Right, 3, 3);
  // Guard stands in for the message loop around a menu click. An exception thrown by the handler
  // ends up in the error message box instead of leaving the test, and the conversion-error cases
  // rely on that.
  main.App().Guard([&] { item.Click(); });
}

void ChooseTimerOn(TfrmMain& main, TfrmTavlo& note) {
  ChooseFromNoteMenu(main, note, *main.TimerOn1);
}

// Parses the file anew on each call, so a caller sees what is stored at that moment. The name
// follows the note's current number: number 1 reads Label1.da2.
format::LineList Da2Of(const ProgramFolder& folder, const TfrmTavlo& note) {
  return format::LineList::Parse(folder.Read("Label" + std::to_string(note.Number()) + ".da2"));
}

// The note's timer as its file holds it: flags and due date-time.
std::pair<std::string, std::string> SavedTimer(const ProgramFolder& folder, const TfrmTavlo& note) {
  // Line indexes start at 0. The load test at the end of the file writes its Da2 list in the same
  // layout, with the flags at index 4 and the due time at index 5.
  format::LineList lines = Da2Of(folder, note);
  return {lines.Get(4), lines.Get(5)};
}

// Formats the note in memory the way its file stores it: the flags as a signed decimal and the due
// time as a plain number. Equality with SavedTimer therefore means that the note's current timer
// has reached its file; a cleared due time reads "0" on both sides.
std::pair<std::string, std::string> TimerOf(const TfrmTavlo& note) {
  return {IntToStr(note.FFlags.Signed()), FloatToStr(note.FTimerAt)};
}

// The date fields that a repeat kind shows: year, month, day, hour, minute.
std::array<bool, 5> DateFieldsShown(TfrmPropTavlo& d) {
  // Each row groups an edit field with its up-down and its label. The edit's visibility is taken
  // as the row's result, and the other two must agree with it, so a field that leaves its label
  // behind fails here under the control's name.
  std::array<bool, 5> shown{};
  ui::Control* fields[5][3] = {{&d.edYear, &d.UpDown1, &d.Label13},
                               {&d.edMonth, &d.UpDown2, &d.Label9},
                               {&d.edDay, &d.UpDown3, &d.Label10},
                               {&d.edHour, &d.UpDown4, &d.Label11},
                               {&d.edMinute, &d.UpDown5, &d.Label12}};
  for (size_t i = 0; i < 5; ++i) {
    shown[i] = fields[i][0]->Visible();
    for (ui::Control* c : fields[i]) EXPECT_EQ(c->Visible(), shown[i]) << c->Name();
  }
  return shown;
}

// The presets come from the clock at opening: 12:34:56 gives hour 12 and minute 34, the seconds
// are dropped and the month appears as "3" without padding. The relative offsets start at 0, and
// no action is chosen yet.
TEST(TimerSetting, TheDialogOpensOnItsTabWithFreshPresets) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:34:56");  // a Wednesday
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    // The file's bytes before the dialog, compared again after the cancel to show that cancelling
    // leaves the stored note alone.
    std::string da2Before = folder.Read("Label1.da2");
    // With the main window hidden first, finding it visible at the end proves that the timer
    // command showed it.
    main.btHide.NotifyClick();
    // The handler plays the user while the dialog is modal. It has to finish by pressing a button
    // of the dialog, here Cancel.
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      EXPECT_EQ(d.PageControl1.ActivePage(), &d.TabSheet2);
      EXPECT_EQ(d.PageControl1.VisibleTabs(), (std::vector<ui::TabSheet*>{&d.TabSheet2}));
      EXPECT_EQ(d.HelpContext(), 5);
      EXPECT_TRUE(d.RadioButton1.Checked());
      EXPECT_FALSE(d.RadioButton2.Checked());
      std::vector<std::string> texts;
      for (ui::Edit* e : {&d.edDayAfter, &d.edHourAfter, &d.edMinuteAfter, &d.edYear, &d.edMonth,
                          &d.edDay, &d.edHour, &d.edMinute})
        texts.push_back(e->Text());
      EXPECT_EQ(texts, (std::vector<std::string>{"0", "0", "0", "2023", "3", "15", "12", "34"}));
      // The relative mode is preselected, so its three offsets and both mode buttons can be used.
      // The second list holds what waits for another choice: the date fields and the repeat
      // controls need the absolute mode, and OK needs an action.
      for (ui::Control* c : std::initializer_list<ui::Control*>{
               &d.edDayAfter, &d.edHourAfter, &d.edMinuteAfter, &d.RadioButton1, &d.RadioButton2,
               &d.RadioGroup1, &d.btCancel})
        EXPECT_TRUE(Reachable(*c)) << c->Name();
      for (ui::Control* c : std::initializer_list<ui::Control*>{
               &d.edYear, &d.edMonth, &d.edDay, &d.edHour, &d.edMinute, &d.UpDown1, &d.UpDown5,
               &d.CheckBox1, &d.RadioGroup2, &d.btOk, &d.btKousin})
        EXPECT_FALSE(Reachable(*c)) << c->Name();
      EXPECT_FALSE(d.RadioGroup2.Visible());
      EXPECT_EQ(d.RadioGroup1.ItemIndex(), -1);
      // Weekdays in the dialog count from Monday as 0, so Wednesday is 2 and the menu's check mark
      // sits on the same index.
      EXPECT_EQ(d.FWeekday, 2);
      for (size_t day = 0; day < 7; ++day) EXPECT_EQ(d.mnuwItems[day]->Checked(), day == 2) << day;
      EXPECT_EQ((std::array{d.FTimerAction, d.FRepeatKind}), (std::array{0, 0}));
      UserClick(d.btCancel);
    };
    ChooseTimerOn(main, note);
    // Cancelled: the note is as it was, but the timer runs and the main window shows.
    EXPECT_FALSE(note.FFlags.HasTimer());
    EXPECT_EQ(note.FTimerAt, 0);
    EXPECT_EQ(folder.Read("Label1.da2"), da2Before);
    // Cancelling still starts Timer1 and shows the main window. A conversion error does neither,
    // as a later test checks.
    EXPECT_TRUE(main.Timer1.Enabled());
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(run.backend.messages.empty());
  });
}

// One way of filling in the dialog with the result it must give. The stored numbers are one above
// the dialog's indexes, because 0 means none: the first action button gives action 1, the second
// repeat button gives repeat 2, and Friday, index 4, is stored as weekday 5.
struct ModeCase {
  const char* what;
  std::function<void(TfrmPropTavlo&)> user;
  // Must match DateTimeToStr exactly, with a padded month and day but an unpadded hour, as in
  // "2023/03/20 9:30:00". The same text is expected inside the confirmation message.
  const char* target;
  unsigned action, repeat, weekday;
  size_t weekdayMenus = 0;  // times the weekday menu popped up
};

// Runs one case in a program and folder of its own. The case's user function runs inside the modal
// dialog, after which OK is pressed here, so the function has to choose an action before it
// returns.
void SetByDialog(const ModeCase& c) {
  ProgramFolder folder;
  TavloRun run(folder);
  // All targets in the case table follow from this moment, Wednesday noon. A time of day before
  // 12:00 has already passed today.
  run.clock.now = At("2023/3/15 12:00");  // a Wednesday
  run.backend.cursor = {500, 400};
  std::vector<std::pair<int, int>> popups;
  // Called when the weekly repeat button opens the weekday menu, so the choice is made while that
  // click is still being handled. The positions are collected to check that the menu opens at the
  // cursor, 500, 400, and as often as the case expects.
  run.backend.onPopup = [&](ui::PopupMenu& menu, int x, int y) {
    popups.emplace_back(x, y);
    ASSERT_EQ(menu.Name(), "PopupMenu1");
    ASSERT_EQ(menu.Count(), 7u);
    menu.Item(4).Click();  // 金曜日
  };
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    c.user(d);
    UserClick(d.btOk);
  };
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    // A leftover weekday that no case expects. Each case must end with 0 or with the newly chosen
    // day, so a 6 that survives is noticed.
    note.FFlags.SetRepeatWeekday(6);
    note.FFlags.SetLayer(2);
    // Clearing the mask 0x7FE0 drops bits 5 to 14, where the dialog's changes to the flags must
    // stay. What remains, including the layer just set, is compared after the dialog to show that
    // OK leaves the other flags as they were.
    std::uint32_t otherBits = note.FFlags.Word() & ~0x7FE0u;
    ChooseTimerOn(main, note);
    ASSERT_EQ(run.backend.messages.size(), 1u) << c.what;
    EXPECT_EQ(run.backend.messages[0].text,
              std::string("タイマーのセットした時刻は") + c.target + "です。")
        << c.what;
    EXPECT_EQ(run.backend.messages[0].caption, "タイマー");
    EXPECT_EQ(run.backend.messages[0].flags, ui::mbOK);
    EXPECT_EQ(DateTimeToStr(note.FTimerAt), c.target) << c.what;
    EXPECT_EQ((std::array{note.FFlags.TimerAction(), note.FFlags.RepeatKind(),
                          note.FFlags.RepeatWeekday()}),
              (std::array{c.action, c.repeat, c.weekday}))
        << c.what;
    EXPECT_EQ(note.FFlags.Word() & ~0x7FE0u, otherBits) << c.what;
    // The confirmation has been given by now, and the file must already hold the new timer without
    // any further save.
    EXPECT_EQ(SavedTimer(folder, note), TimerOf(note)) << c.what;
    EXPECT_EQ(popups.size(), c.weekdayMenus) << c.what;
    if (!popups.empty()) {
      EXPECT_EQ(popups[0], (std::pair{500, 400}));
    }
    // The note menu now shows the timer as on.
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    EXPECT_TRUE(main.TimerOn1->Checked());
  });
}

TEST(TimerSetting, EachModeThroughTheDialog) {
  // Switches to the date fields and checks that the relative offsets can no longer be used.
  auto absolute = [](TfrmPropTavlo& d) {
    UserClick(d.RadioButton2);
    EXPECT_FALSE(Reachable(d.edDayAfter));
  };
  // The repeat kinds appear only once CheckBox1 is ticked, so the order of the clicks matters. The
  // kind is the button's index: 0 monthly, 1 daily, 2 weekly, 3 hourly. Choosing 2 also opens the
  // weekday menu.
  auto repeating = [absolute](TfrmPropTavlo& d, int kind) {
    absolute(d);
    UserClick(d.CheckBox1);
    EXPECT_TRUE(d.RadioGroup2.Visible());
    UserClick(d.RadioGroup2.Button(static_cast<size_t>(kind)));
  };
  // Called last in each case. It first checks that OK is still blocked whatever else was entered,
  // since choosing an action is what releases it.
  auto action = [](TfrmPropTavlo& d, size_t item) {
    EXPECT_FALSE(Reachable(d.btOk));
    UserClick(d.RadioGroup1.Button(item));
  };
  const bool Y = true, N = false;
  ModeCase cases[] = {
      {"relative",
       [&](TfrmPropTavlo& d) {
         // 1 day, 2 hours and 3 minutes after the 15th at 12:00 is the 16th at 14:03.
         UserType(d.edDayAfter, "1");
         UserType(d.edHourAfter, "2");
         UserType(d.edMinuteAfter, "3");
         action(d, 0);
       },
       "2023/03/16 14:03:00", 1, 0, 0},
      {"absolute, typed",
       [&](TfrmPropTavlo& d) {
         absolute(d);
         UserType(d.edYear, "2023");
         UserType(d.edMonth, "12");
         UserType(d.edDay, "24");
         UserType(d.edHour, "18");
         UserType(d.edMinute, "30");
         action(d, 1);
       },
       "2023/12/24 18:30:00", 2, 0, 0},
      {"absolute, stepped with the up-downs",
       [&](TfrmPropTavlo& d) {
         // Starting from 2023/3/15 12:00, the steps give month 4, day 14 and hour 13. The minute
         // does not wrap below 0 and so takes nothing from the hour.
         absolute(d);
         UserStep(d.UpDown2, 1);
         UserStep(d.UpDown3, -1);
         UserStep(d.UpDown4, 1);
         UserStep(d.UpDown5, -1);  // already at 0: stays
         EXPECT_EQ(d.edMinute.Text(), "0");
         action(d, 2);
       },
       "2023/04/14 13:00:00", 3, 0, 0},
      {"monthly",
       [&](TfrmPropTavlo& d) {
         // Only day, hour and minute are asked for; year and month come from the clock. The 20th
         // at 9:30 is still ahead in March, so the first firing falls in this month.
         repeating(d, 0);
         EXPECT_EQ(DateFieldsShown(d), (std::array{N, N, Y, Y, Y}));
         UserType(d.edDay, "20");
         UserType(d.edHour, "9");
         UserType(d.edMinute, "30");
         action(d, 0);
       },
       "2023/03/20 9:30:00", 1, 1, 0},
      {"daily, passed today",
       [&](TfrmPropTavlo& d) {
         // 11:00 is already past at noon, so the first firing moves to the 16th instead of being
         // refused as a past target.
         repeating(d, 1);
         EXPECT_EQ(DateFieldsShown(d), (std::array{N, N, N, Y, Y}));
         UserType(d.edHour, "11");
         action(d, 2);
       },
       "2023/03/16 11:00:00", 3, 2, 0},
      {"weekly on the weekday chosen in the menu",
       [&](TfrmPropTavlo& d) {
         // The popup handler has chosen Friday by the time this returns, so the check mark has
         // moved from Wednesday's 2 to 4. The next Friday after Wednesday the 15th is the 17th.
         repeating(d, 2);
         EXPECT_EQ(DateFieldsShown(d), (std::array{N, N, N, Y, Y}));
         EXPECT_EQ(d.FWeekday, 4);
         EXPECT_TRUE(d.mnuwItems[4]->Checked());
         EXPECT_FALSE(d.mnuwItems[2]->Checked());
         UserType(d.edHour, "9");
         action(d, 0);
       },
       "2023/03/17 9:00:00", 1, 3, 5, 1},
      {"hourly",
       [&](TfrmPropTavlo& d) {
         // Only the minute counts. Minute 45 is still ahead in the current hour, which gives 12:45
         // today.
         repeating(d, 3);
         EXPECT_EQ(DateFieldsShown(d), (std::array{N, N, N, N, Y}));
         UserType(d.edMinute, "45");
         action(d, 2);
       },
       "2023/03/15 12:45:00", 3, 4, 0},
      {"repeating checked, no kind chosen: absolute one-shot",
       [&](TfrmPropTavlo& d) {
         // Ticking the box without choosing a kind hides no date field and stores repeat 0, so the
         // full date is used as it stands.
         absolute(d);
         UserClick(d.CheckBox1);
         EXPECT_EQ(DateFieldsShown(d), (std::array{Y, Y, Y, Y, Y}));
         UserType(d.edHour, "15");
         action(d, 0);
       },
       "2023/03/15 15:00:00", 1, 0, 0},
      {"a kind chosen, then repeating unchecked: one-shot",
       [&](TfrmPropTavlo& d) {
         // Unticking the box brings all date fields back and drops the hourly kind chosen before:
         // the stored repeat is 0. The hour keeps its preset 12.
         repeating(d, 3);
         UserClick(d.CheckBox1);
         EXPECT_FALSE(d.RadioGroup2.Visible());
         EXPECT_EQ(DateFieldsShown(d), (std::array{Y, Y, Y, Y, Y}));
         UserType(d.edDay, "16");
         action(d, 0);
       },
       "2023/03/16 12:00:00", 1, 0, 0},
      {"a kind chosen, then the relative mode: relative, repeating by it",
       [&](TfrmPropTavlo& d) {
         // Going back to the relative mode disables the repeat controls without clearing them. The
         // offset sets the first firing at 12:05, and the daily kind is still stored with it as
         // repeat 2.
         repeating(d, 1);
         UserClick(d.RadioButton1);
         EXPECT_TRUE(d.CheckBox1.Checked());
         EXPECT_FALSE(Reachable(d.CheckBox1));
         EXPECT_FALSE(Reachable(d.RadioGroup2.Button(0)));
         UserType(d.edMinuteAfter, "5");
         action(d, 0);
       },
       "2023/03/15 12:05:00", 1, 2, 0},
      {"weekly, then another kind: the weekday is not kept",
       [&](TfrmPropTavlo& d) {
         // The weekly choice opens the menu once and picks Friday, but the change to daily makes
         // the stored weekday 0. 13:00 is still ahead, so the first firing is today.
         repeating(d, 2);
         UserClick(d.RadioGroup2.Button(1));
         UserType(d.edHour, "13");
         action(d, 0);
       },
       "2023/03/15 13:00:00", 1, 2, 0, 1},
  };
  for (const ModeCase& c : cases) SetByDialog(c);
}

TEST(TimerSetting, APastTargetAsksAndYesOpensAFreshDialog) {
  struct Case {
    const char* what;
    // How far the clock moves at each reading. Zero freezes it; one second makes a target computed
    // from one reading lie in the past by the next.
    TDateTime stepPerReading;
    std::function<void(TfrmPropTavlo&)> user;
  } cases[] = {
      {"absolute, a minute ago", 0,
       [](TfrmPropTavlo& d) {
         // Leaves 11:59 on today's date, one minute before the frozen clock.
         UserClick(d.RadioButton2);
         UserType(d.edMinute, "59");
         UserType(d.edHour, "11");
       }},
      {"offsets 0, read again a moment later", kSecond, [](TfrmPropTavlo&) {}},
      {"a negative offset", 0, [](TfrmPropTavlo& d) { UserType(d.edDayAfter, "-1"); }},
  };
  for (const Case& c : cases) {
    // Yes and No must leave the note in the same state; they differ only in whether a second
    // dialog opens.
    for (int answer : {ui::idYes, ui::idNo}) {
      ProgramFolder folder;
      TavloRun run(folder);
      run.clock.now = At("2023/3/15 12:00");
      run.clock.stepPerReading = c.stepPerReading;
      run.backend.messageAnswers = {answer};
      int attempts = 0;
      // The first dialog gets the case's entries, an action and OK. Answering Yes brings a second
      // one through the same handler, which checks that it starts from the presets and then
      // cancels it, so the question is asked just once.
      run.backend.onModal = [&](ui::Form& form) {
        TfrmPropTavlo& d = PropTavlo(form);
        if (++attempts == 1) {
          c.user(d);
          UserClick(d.RadioGroup1.Button(2));
          UserClick(d.btOk);
          return;
        }
        // Nothing entered before is kept.
        EXPECT_TRUE(d.RadioButton1.Checked()) << c.what;
        // The hour and minute are read from the clock again, so the 11:59 or the -1 entered before
        // has gone.
        EXPECT_EQ((std::array{d.edDayAfter.Text(), d.edHour.Text(), d.edMinute.Text()}),
                  (std::array<std::string, 3>{"0", "12", "0"}))
            << c.what;
        EXPECT_FALSE(Reachable(d.btOk));
        UserClick(d.btCancel);
      };
      run.Run([&](TfrmMain& main) {
        TfrmTavlo& note = NewNote(main);
        note.FFlags.SetRepeatWeekday(6);
        std::string da2Before = folder.Read("Label1.da2");
        main.btHide.NotifyClick();
        // Counted before the command and compared after ProcessMessages has run, so that dialogs
        // released through the message loop are gone by then.
        const int controlsBefore = run.backend.livePeers;
        ChooseTimerOn(main, note);
        main.App().ProcessMessages();
        EXPECT_EQ(run.backend.livePeers, controlsBefore) << c.what << ": every dialog destroyed";
        EXPECT_EQ(attempts, answer == ui::idYes ? 2 : 1) << c.what;
        ASSERT_EQ(run.backend.messages.size(), 1u) << c.what;
        EXPECT_EQ(run.backend.messages[0].text, "設定された時間は無効です\nもう一度設定しますか？");
        EXPECT_EQ(run.backend.messages[0].caption, "タイマーの設定");
        EXPECT_EQ(run.backend.messages[0].flags, ui::mbYesNo);
        EXPECT_FALSE(note.FFlags.HasTimer()) << c.what;
        EXPECT_EQ(note.FTimerAt, 0);
        // The weekday is cleared as soon as OK is processed; the note is not saved.
        EXPECT_EQ(note.FFlags.RepeatWeekday(), 0u);
        EXPECT_EQ(folder.Read("Label1.da2"), da2Before) << c.what;
        // Holds for both answers: giving up after the question still starts the timer and shows
        // the main window, as a plain cancel does.
        EXPECT_TRUE(main.Timer1.Enabled());
        EXPECT_TRUE(main.Visible());
      });
    }
  }
}

// The counterpart of the zero-offset case above. With a frozen clock the target equals the time it
// is compared with, and only a target earlier than now is refused.
TEST(TimerSetting, ATargetEqualToNowIsAccepted) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:00");
  run.backend.onModal = [&](ui::Form& form) {
    UserClick(PropTavlo(form).RadioGroup1.Button(0));
    UserClick(PropTavlo(form).btOk);
  };
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    ChooseTimerOn(main, note);
    EXPECT_EQ(note.FTimerAt, At("2023/3/15 12:00"));
    EXPECT_EQ(run.backend.messages.at(0).text,
              "タイマーのセットした時刻は2023/03/15 12:00:00です。");
  });
}

// The date messages quote the text put together from the raw fields, without padding: month 13
// with the other presets gives '2023/13/15 12:0'. Range errors and letters are therefore reported
// alike, as a date that does not convert.
TEST(TimerSetting, FieldsThatDoNotConvertEndTheWholeClickInTheErrorReport) {
  struct Case {
    const char* what;
    const char* now;
    std::function<void(TfrmPropTavlo&)> user;
    const char* message;
  } cases[] = {
      {"days", "2023/3/15 12:00", [](TfrmPropTavlo& d) { UserType(d.edDayAfter, "abc"); },
       "'abc' は整数ではありません"},
      {"minutes emptied", "2023/3/15 12:00",
       [](TfrmPropTavlo& d) { UserType(d.edMinuteAfter, ""); }, "'' は整数ではありません"},
      {"month 13", "2023/3/15 12:00",
       [](TfrmPropTavlo& d) {
         UserClick(d.RadioButton2);
         UserType(d.edMonth, "13");
       },
       "'2023/13/15 12:0' は日付または時刻ではありません"},
      {"February 30", "2023/3/15 12:00",
       [](TfrmPropTavlo& d) {
         UserClick(d.RadioButton2);
         UserType(d.edMonth, "2");
         UserType(d.edDay, "30");
       },
       "'2023/2/30 12:0' は日付または時刻ではありません"},
      {"daily at hour 25", "2023/3/15 12:00",
       [](TfrmPropTavlo& d) {
         // A daily repeat still goes through a full date. Today's date is put before the typed
         // time, so hour 25 fails as '2023/3/15 25:0'.
         UserClick(d.RadioButton2);
         UserClick(d.CheckBox1);
         UserClick(d.RadioGroup2.Button(1));
         UserType(d.edHour, "25");
       },
       "'2023/3/15 25:0' は日付または時刻ではありません"},
      {"weekly at minute x", "2023/3/15 12:00",
       [](TfrmPropTavlo& d) {
         UserClick(d.RadioButton2);
         UserClick(d.CheckBox1);
         UserClick(d.RadioGroup2.Button(2));
         UserType(d.edMinute, "x");
       },
       "'2023/3/15 12:x' は日付または時刻ではありません"},
      {"monthly on the 31st in April", "2023/4/10 12:00",
       [](TfrmPropTavlo& d) {
         // The current month is filled in for a monthly repeat. This case needs a clock in April,
         // because March has a 31st and would accept the day.
         UserClick(d.RadioButton2);
         UserClick(d.CheckBox1);
         UserClick(d.RadioGroup2.Button(0));
         UserType(d.edDay, "31");
       },
       "'2023/4/31 12:0' は日付または時刻ではありません"},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.clock.now = At(c.now);
    run.backend.onModal = [&](ui::Form& form) {
      TfrmPropTavlo& d = PropTavlo(form);
      c.user(d);
      UserClick(d.RadioGroup1.Button(0));
      UserClick(d.btOk);
    };
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main);
      // Set so that its loss can be seen: the weekday is reset before the fields are converted,
      // and it stays 0 although the click then fails.
      note.FFlags.SetRepeatWeekday(6);
      std::string da2Before = folder.Read("Label1.da2");
      main.btHide.NotifyClick();
      const int controlsBefore = run.backend.livePeers;
      ChooseTimerOn(main, note);
      // The error ends the command. Unlike a past target, it asks no question and opens no second
      // dialog.
      EXPECT_EQ(run.backend.modalRuns, 1) << c.what;
      ASSERT_EQ(run.backend.messages.size(), 1u) << c.what;
      EXPECT_EQ(run.backend.messages[0].text, c.message);
      EXPECT_EQ(run.backend.messages[0].caption, kAppTitle);
      EXPECT_EQ(run.backend.messages[0].flags, ui::mbOK | ui::mbIconError);
      EXPECT_FALSE(note.FFlags.HasTimer()) << c.what;
      EXPECT_EQ(note.FFlags.RepeatWeekday(), 0u) << c.what;
      EXPECT_EQ(folder.Read("Label1.da2"), da2Before) << c.what;
      // The exception skips the steps that follow the dialog, so Timer1 stays off and the main
      // window stays hidden. After a cancel both are on.
      EXPECT_FALSE(main.Timer1.Enabled()) << c.what;
      EXPECT_FALSE(main.Visible()) << c.what;
      // The dialog is gone.
      main.App().ProcessMessages();
      EXPECT_EQ(run.backend.livePeers, controlsBefore) << c.what;
    });
  }
}

// The timer is put straight into the note, without the dialog, so Timer1 has not been started.
// Switching off must neither start it nor show the main window.
TEST(TimerSetting, ChoosingTimerOnForARunningTimerSwitchesItOffWithoutADialog) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    note.FFlags.SetTimerAction(2);
    note.FFlags.SetRepeatKind(3);
    note.FFlags.SetRepeatWeekday(4);
    note.FTimerAt = At("2023/3/20 9:00");
    main.btHide.NotifyClick();
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    EXPECT_TRUE(main.TimerOn1->Checked());
    main.App().Guard([&] { main.TimerOn1->Click(); });
    EXPECT_EQ(run.backend.modalRuns, 0);
    // Only the action is cleared. The repeat kind 3 and weekday 4 stay in the flags, so HasTimer
    // depends on the action and not on them.
    EXPECT_EQ((std::array{note.FFlags.TimerAction(), note.FFlags.RepeatKind(),
                          note.FFlags.RepeatWeekday()}),
              (std::array{0u, 3u, 4u}));
    EXPECT_EQ(note.FTimerAt, 0);
    EXPECT_EQ(SavedTimer(folder, note), TimerOf(note));
    EXPECT_EQ(SavedTimer(folder, note).second, "0");
    EXPECT_FALSE(main.Visible());
    EXPECT_FALSE(main.Timer1.Enabled());
  });
}

TEST(TimerSetting, OtherTimersFireWhileTheDialogIsOpen) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:00");
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& beeping = NewNote(main);
    beeping.FFlags.SetTimerAction(3);
    beeping.FTimerAt = At("2023/3/15 12:00:01");
    TfrmTavlo& note = NewNote(main);
    // Setting the fields of a note directly does not start Timer1, so the test has to.
    main.Timer1.SetEnabled(true);
    run.backend.onModal = [&](ui::Form& form) {
      // The clock and the timers are moved separately: clock.now is the time the program reads,
      // and Advance lets Timer1 tick. Both have to move for the note to become due at 12:00:01 and
      // fire inside the modal loop.
      run.clock.now += kSecond;
      run.backend.Advance(1000);
      EXPECT_EQ(run.backend.beeps, 1);
      EXPECT_FALSE(beeping.FFlags.HasTimer());
      UserClick(PropTavlo(form).btCancel);
    };
    ChooseTimerOn(main, note);
    EXPECT_EQ(run.backend.beeps, 1);
  });
}

// ---- firing ----

TEST(TimerFiring, BringToFrontShowsAHiddenNoteOnTopUntilTheNextRelease) {
  // The note is hidden after its timer is set, so the firing has to bring it up against its hidden
  // flag. That flag stays set, and this is why the next release hides the note again.
  ProgramFolder folder;
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:00");
  run.backend.onModal = [&](ui::Form& form) {
    TfrmPropTavlo& d = PropTavlo(form);
    UserType(d.edMinuteAfter, "1");
    UserClick(d.RadioGroup1.Button(0));
    UserClick(d.btOk);
  };
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& note = NewNote(main);
    ChooseTimerOn(main, note);
    ChooseFromNoteMenu(main, note, main.PopupMenu1.Item(1));  // 非表示(&V)
    ASSERT_EQ(main.PopupMenu1.Item(1).Name(), "mnuHide");
    ASSERT_FALSE(note.Visible());
    ASSERT_TRUE(note.FFlags.Hidden());
    // 59 ticks, each a second apart, must leave the note hidden. The clock is computed from the
    // start time at each step, so rounding does not add up before the due minute.
    for (int second = 1; second < 60; ++second) {
      run.clock.now = At("2023/3/15 12:00") + second * kSecond;
      run.backend.Advance(1000);
    }
    EXPECT_FALSE(note.Visible());
    run.clock.now = At("2023/3/15 12:01");
    run.backend.Advance(1000);
    EXPECT_TRUE(note.Visible());
    EXPECT_TRUE(note.Topmost());
    EXPECT_TRUE(note.FFlags.Hidden()) << "the hidden bit is not changed";
    EXPECT_FALSE(note.FFlags.HasTimer());
    EXPECT_EQ(note.FTimerAt, 0);
    EXPECT_EQ(SavedTimer(folder, note), TimerOf(note));
    note.lbNaiyou.NotifyMouseDown(ui::MouseButton::Right, 3, 3);
    EXPECT_FALSE(main.TimerOn1->Checked());
    // A release on the note puts it back among the windows, and out of sight.
    note.lbNaiyou.NotifyMouseUp(ui::MouseButton::Left, 3, 3);
    EXPECT_FALSE(note.Topmost());
    EXPECT_FALSE(note.Visible());
    // Five more seconds of ticks must not bring the note back, because the one-shot timer was
    // cleared when it fired.
    run.backend.Advance(5000);
    EXPECT_FALSE(note.Visible());
  });
}

TEST(TimerFiring, EachActionOnceThenSwitchedOffOrMovedOn) {
  // The next time is the first one of the repeat after now, not the one after the missed time.
  // Daily from the 12th at 9:00, read at noon on the 15th, skips the 13th, 14th and 15th and gives
  // the 16th, with a single beep for all of them.
  struct Case {
    const char* what;
    unsigned action, repeat;
    const char* file;  // linked file, or nullptr
    const char* due;
    size_t launches;
    int beeps;
    const char* next;  // nullptr: switched off
  } cases[] = {
      {"launch a linked file", 2, 0, "C:\\tools\\run.exe", "2023/3/15 11:00", 1, 0, nullptr},
      {"launch without a link", 2, 2, nullptr, "2023/3/15 11:00", 0, 0, "2023/03/16 11:00:00"},
      {"beep", 3, 0, nullptr, "2023/3/15 12:00", 0, 1, nullptr},
      {"beep once for three missed days", 3, 2, nullptr, "2023/3/12 9:00", 0, 1,
       "2023/03/16 9:00:00"},
      {"action 4 does nothing but moves on", 4, 3, nullptr, "2023/3/15 8:00", 0, 0,
       "2023/03/22 8:00:00"},
      {"repeat kind 6 acts once and stops", 3, 6, nullptr, "2023/3/15 11:00", 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    ProgramFolder folder;
    TavloRun run(folder);
    run.clock.now = At("2023/3/15 12:00");
    run.Run([&](TfrmMain& main) {
      TfrmTavlo& note = NewNote(main);
      // Cases without a file leave the link empty. A launch action then starts nothing but is
      // still handled as fired, so a repeating one moves on.
      if (c.file) {
        note.FFileName = c.file;
        main.ShowFileLink(note);
      }
      note.FFlags.SetTimerAction(c.action);
      note.FFlags.SetRepeatKind(c.repeat);
      note.FTimerAt = At(c.due);
      main.Timer1.SetEnabled(true);
      // Three ticks, so that an action repeated on a later tick would show in the counts.
      for (int tick = 0; tick < 3; ++tick) {
        run.clock.now += kSecond;
        run.backend.Advance(1000);
      }
      EXPECT_EQ(run.shell.launches.size(), c.launches) << c.what;
      if (c.launches) {
        EXPECT_EQ(run.shell.launches[0].file, c.file);
      }
      EXPECT_EQ(run.backend.beeps, c.beeps) << c.what;
      if (c.next) {
        EXPECT_EQ(note.FFlags.TimerAction(), c.action) << c.what;
        EXPECT_EQ(DateTimeToStr(note.FTimerAt), c.next) << c.what;
      } else {
        EXPECT_FALSE(note.FFlags.HasTimer()) << c.what;
        EXPECT_EQ(note.FTimerAt, 0) << c.what;
      }
      // The repeat kind survives even when the timer is switched off, as with kind 6, which gives
      // no next time.
      EXPECT_EQ(note.FFlags.RepeatKind(), c.repeat);
      EXPECT_EQ(SavedTimer(folder, note), TimerOf(note)) << c.what;
    });
  }
}

TEST(TimerFiring, NotesDueInOneTickFireInListOrderEachWithItsOwnClockReading) {
  ProgramFolder folder;
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:00");
  run.Run([&](TfrmMain& main) {
    TfrmTavlo& first = NewNote(main);
    TfrmTavlo& second = NewNote(main);
    first.FFileName = "C:\\a.exe";
    second.FFileName = "C:\\b.exe";
    main.ShowFileLink(first);
    main.ShowFileLink(second);
    for (TfrmTavlo* note : {&first, &second}) note->FFlags.SetTimerAction(2);
    first.FTimerAt = At("2023/3/15 12:00:01");
    // Due only a moment after the first note's reading.
    second.FTimerAt = At("2023/3/15 12:00:01") + kSecond / 2;
    main.Timer1.SetEnabled(true);
    run.clock.now = At("2023/3/15 12:00:01");
    // Each reading moves the clock by a second. The second note is due at 12:00:01.5, so one
    // shared reading of 12:00:01 would leave it out of this tick. It fires only because the clock
    // is read again for it.
    run.clock.stepPerReading = kSecond;
    run.backend.Advance(1000);
    ASSERT_EQ(run.shell.launches.size(), 2u);
    EXPECT_EQ(run.shell.launches[0].file, "C:\\a.exe");
    EXPECT_EQ(run.shell.launches[1].file, "C:\\b.exe");
  });
}

TEST(TimerFiring, AFiringDuringTheLoadDoesNotSaveAndTheLoaderWritesTheResult) {
  ProgramFolder folder;
  folder.Write("tavlo.xxx", Da2({"130", "177", "33", "300", "400", "0", "0", "10", " ", " ", " ",
                                 "一", "二", "三", "四", "五", "六", "七"}));
  // A daily beep, due on the 13th at 9:00 and so overdue when the program starts on the 15th. It
  // can fire on the first tick after the note is in the list.
  format::NoteFlags flags;
  flags.SetTimerAction(3);
  flags.SetRepeatKind(2);
  folder.Write("Label5.da2",
               Da2({"100", "177", "100", "33", std::to_string(flags.Signed()),
                    FloatToStr(At("2023/3/13 9:00")), "8454143", " ", " ", "32", "32"}));
  folder.Write("Label5.dat", LabelStream("朝の薬"));
  TavloRun run(folder);
  run.clock.now = At("2023/3/15 12:00");
  bool checkedDuringLoad = false;
  // The loader processes messages while it works, and this hook uses that to let Timer1 tick in
  // the middle of the load.
  run.backend.onProcessMessages = [&](ui::Application&) {
    auto* main = static_cast<TfrmMain*>(run.backend.App()->MainForm());
    // Waits until a note is in the list while FLoading is still set, and acts once. The flag is
    // set before Advance so that a nested call of the hook returns at once.
    if (checkedDuringLoad || !main || !main->FLoading || main->FNoteList.empty()) return;
    checkedDuringLoad = true;
    run.backend.Advance(1000);
    EXPECT_EQ(run.backend.beeps, 1);
    EXPECT_FALSE(folder.Exists("Label1.da2")) << "saved while loading";
  };
  run.Run([&](TfrmMain& main) {
    EXPECT_TRUE(checkedDuringLoad);
    ASSERT_EQ(main.FNoteList.size(), 1u);
    TfrmTavlo& note = *main.FNoteList[0];
    EXPECT_EQ(DateTimeToStr(note.FTimerAt), "2023/03/16 9:00:00");
    // The firing itself saved nothing, so the moved due time, the 16th at 9:00, can only have
    // reached the file through the loader's own write. Without it the file would still hold the
    // 13th, and the beep would come again at the next start.
    EXPECT_EQ(SavedTimer(folder, note), TimerOf(note));
    run.backend.Advance(5000);
    EXPECT_EQ(run.backend.beeps, 1);
  });
}

}  // namespace
}  // namespace tavlo::testing
