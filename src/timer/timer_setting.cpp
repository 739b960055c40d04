// Setting a note's timer: "Timer On(&T)" in the note menu switches the timer
// off, or opens the properties dialog on its timer tab.
#include "app/main_tavlo.h"
#include "base/date_time.h"
#include "dialogs/prop_tavlo.h"
#include "note/def_tavlo.h"
#include "timer/timer_rules.h"

namespace tavlo {

// ServedNote may yield no note, and then nothing happens. With the menu item checked the timer is
// simply cleared and saved. Otherwise EditNoteTimer's result steers the loop: -1 asks again with a
// new dialog, 0 saves the note, 1 ends without saving.
void TfrmMain::TimerOn1Click() {
  TfrmTavlo* note = ServedNote();
  if (!note) return;
  if (TimerOn1->Checked()) {
    note->FFlags.SetTimerAction(timer::kNoAction);
    note->FTimerAt = 0;
    SaveNote(*note);
    return;
  }
  int result = 0;
  do {
    result = EditNoteTimer(*note);
  } while (result == -1);
  if (result == 0) SaveNote(*note);
  // Timer1 ticks for all notes together, so it is switched on here whatever the result and never
  // switched off on account of one note.
  if (!Timer1.Enabled()) Timer1.SetEnabled(true);
  SetVisible(true);
}

// Returns 0 once the timer is set, 1 when the user gives up or the note is gone, and -1 to be
// called again. A ConvertError from TargetOf passes through to the caller.
int TfrmMain::EditNoteTimer(TfrmTavlo& note) {
  TfrmPropTavlo& dialog = App().CreateForm<TfrmPropTavlo>(*this);
  DialogRelease release(App(), dialog);
  dialog.ShowOnlyTab(dialog.TabSheet2, 5);

  // The dialog opens on today's weekday and the present date and time, in the
  // relative mode with no action chosen.
  TDateTime now = Services().clock.Now();
  dialog.mnuwItems[static_cast<size_t>(WeekdayMonday0(now))]->Click();
  // Kept apart because the user may pick another day, and TargetOf counts from this one: opened on
  // Friday (4) with Monday (0) chosen, it adds 0 - 4 + 7 = 3 days.
  const int todayWeekday = dialog.FWeekday;
  DateTimeParts today = DecodeDateTime(now);
  dialog.UpDown2.SetPosition(today.month);
  dialog.UpDown3.SetPosition(today.day);
  dialog.UpDown4.SetPosition(today.hour);
  dialog.UpDown5.SetPosition(today.minute);
  dialog.UpDown1.SetPosition(today.year);
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &dialog.edMonth, &dialog.edDay, &dialog.edHour, &dialog.edMinute, &dialog.edYear,
           &dialog.UpDown1, &dialog.UpDown2, &dialog.UpDown3, &dialog.UpDown4, &dialog.UpDown5,
           &dialog.RadioGroup2, &dialog.CheckBox1, &dialog.btOk})
    c->SetEnabled(false);
  dialog.RadioGroup2.SetVisible(false);
  dialog.FTimerAction = 0;
  dialog.FRepeatKind = 0;

  if (dialog.ShowModal() != ui::mrOk) return 1;
  // Another program may have deleted the note while the dialog was open.
  if (!FindNote(reinterpret_cast<std::intptr_t>(&note))) return 1;

  note.FFlags.SetRepeatWeekday(0);
  timer::Mode mode = timer::ModeOf(dialog.RadioButton1.Checked(), dialog.FRepeatKind);
  timer::Fields fields;
  fields.dayAfter = dialog.edDayAfter.Text();
  fields.hourAfter = dialog.edHourAfter.Text();
  fields.minuteAfter = dialog.edMinuteAfter.Text();
  fields.year = dialog.edYear.Text();
  fields.month = dialog.edMonth.Text();
  fields.day = dialog.edDay.Text();
  fields.hour = dialog.edHour.Text();
  fields.minute = dialog.edMinute.Text();
  // The clock is read anew, so a relative offset counts from the confirmation: 1 hour 30 minutes
  // confirmed at 10:00 gives 11:30.
  TDateTime target =
      timer::TargetOf(mode, fields, dialog.FWeekday, todayWeekday, Services().clock.Now());
  // Stored one higher than FWeekday, which leaves 0 for no weekday: Monday becomes 1, Sunday 7.
  if (mode == timer::Mode::Weekly)
    note.FFlags.SetRepeatWeekday(static_cast<unsigned>(dialog.FWeekday + 1));

  if (target < Services().clock.Now()) {
    release.Now();
    int answer = App().ShowMessageBox("設定された時間は無効です\nもう一度設定しますか？",
                                      "タイマーの設定", ui::mbYesNo);
    return answer == ui::idYes ? -1 : 1;
  }
  unsigned action = static_cast<unsigned>(dialog.FTimerAction);
  unsigned repeat = static_cast<unsigned>(dialog.FRepeatKind);
  App().ShowMessageBox("タイマーのセットした時刻は" + DateTimeToStr(target) + "です。", "タイマー",
                       ui::mbOK);
  // The message box lets events run, so the note is looked up by its address again before the
  // reference is used.
  if (!FindNote(reinterpret_cast<std::intptr_t>(&note))) return 1;
  note.FTimerAt = target;
  note.FFlags.SetTimerAction(action);
  note.FFlags.SetRepeatKind(repeat);
  note.FFlags.ClearBit11();
  return 0;
}

}  // namespace tavlo
