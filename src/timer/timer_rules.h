#pragma once
// The arithmetic of note timers, as plain functions: the due date-time the
// timer tab asks for, and where a timer goes after it has fired. No window and
// no clock inside: the caller hands in the moment it read.
#include <string>

#include "base/date_time.h"
#include "base/types.h"
#include "format/note_flags.h"

namespace tavlo::timer {

// Timer actions and repeat kinds as the note flags hold them.
enum Action : unsigned { kNoAction = 0, kBringToFront = 1, kLaunch = 2, kBeep = 3 };
enum Repeat : unsigned { kOneShot = 0, kMonthly = 1, kDaily = 2, kWeekly = 3, kHourly = 4 };

// How the timer tab asks for the due date-time.
enum class Mode { Relative, Absolute, Monthly, Daily, Weekly, Hourly };

// Relative when its radio button is checked; otherwise the repeat kind chosen
// (0 when none) decides.
Mode ModeOf(bool relative, int repeatKind);

// The texts of the timer tab's fields as the user left them; digits typed
// full-width with the IME on read as digits (FoldTypedDigits).
struct Fields {
  std::string dayAfter = "0", hourAfter = "0", minuteAfter = "0";
  std::string year, month, day, hour, minute;
};

// The due date-time the fields ask for, computed from `now`. A repeating
// target already passed today (this month, this hour) is moved on by one
// period; a relative or absolute one is returned as it is, past or not.
// weekday is the chosen day, todayWeekday the day the dialog opened on
// (0 Monday ... 6 Sunday). Throws ConvertError for a relative offset that is no
// integer and for fields that make no date and time.
TDateTime TargetOf(Mode mode, const Fields& fields, int weekday, int todayWeekday, TDateTime now);

// A running timer is due once its date-time is not later than now.
inline bool IsDue(format::NoteFlags flags, TDateTime due, TDateTime now) {
  return flags.HasTimer() && due <= now;
}

// The numbers of a monthly timer one month on: the day is lowered to the
// length of the new month (28, 29 in a leap year, or 30), and stays lowered.
DateTimeParts NextMonth(DateTimeParts due);

struct TimerState {
  format::NoteFlags flags;
  TDateTime due = 0;
};

// The timer after it fired at `now`: a one-shot timer is switched off; a
// repeating one is moved on period by period until it is no longer earlier
// than now, so the missed periods are skipped. A timer that cannot be moved on
// (a repeat kind the program never writes, or a date-time before year 1) is
// switched off as well, so a firing always ends. Only the timer action and the
// due date-time change.
TimerState AfterFiring(format::NoteFlags flags, TDateTime due, TDateTime now);

}  // namespace tavlo::timer
