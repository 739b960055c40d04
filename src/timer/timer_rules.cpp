#include "timer/timer_rules.h"

#include <cstdio>

#include "base/convert.h"

namespace tavlo::timer {

namespace {

constexpr TDateTime kOneHour = 1.0 / 24;  // 0.041666666666666664

std::string Year4(int year) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", year);
  return buffer;
}

// The date-time text the fields make, as the error message quotes it.
std::string DateText(const std::string& year, const std::string& month, const std::string& day,
                     const std::string& hour, const std::string& minute) {
  return year + "/" + month + "/" + day + " " + hour + ":" + minute;
}

}  // namespace

Mode ModeOf(bool relative, int repeatKind) {
  if (relative) return Mode::Relative;
  switch (repeatKind) {
    case kMonthly:
      return Mode::Monthly;
    case kDaily:
      return Mode::Daily;
    case kWeekly:
      return Mode::Weekly;
    case kHourly:
      return Mode::Hourly;
    default:
      return Mode::Absolute;
  }
}

TDateTime TargetOf(Mode mode, const Fields& f, int weekday, int todayWeekday, TDateTime now) {
  DateTimeParts today = DecodeDateTime(now);
  std::string year = Year4(today.year), month = IntToStr(today.month), day = IntToStr(today.day);
  switch (mode) {
    case Mode::Relative: {
      TDateTime target = now + StrToIntTyped(f.dayAfter);
      target = target + StrToIntTyped(f.hourAfter) / 24.0;
      target = target + StrToIntTyped(f.minuteAfter) / 1440.0;
      return target;
    }
    case Mode::Absolute:
      return StrToDateTimeTyped(DateText(f.year, f.month, f.day, f.hour, f.minute));
    case Mode::Monthly: {
      TDateTime target = StrToDateTimeTyped(DateText(year, month, f.day, f.hour, f.minute));
      if (target >= now) return target;
      int nextMonth = today.month == 12 ? 1 : today.month + 1;
      int nextYear = today.month == 12 ? today.year + 1 : today.year;
      return StrToDateTimeTyped(
          DateText(Year4(nextYear), IntToStr(nextMonth), f.day, f.hour, f.minute));
    }
    case Mode::Daily: {
      TDateTime target = StrToDateTimeTyped(DateText(year, month, day, f.hour, f.minute));
      return target < now ? target + 1.0 : target;
    }
    case Mode::Weekly: {
      TDateTime target = StrToDateTimeTyped(DateText(year, month, day, f.hour, f.minute));
      if (weekday < todayWeekday)
        target = target + (weekday - todayWeekday + 7);
      else if (weekday > todayWeekday)
        target = target + (weekday - todayWeekday);
      return target < now ? target + 7.0 : target;
    }
    case Mode::Hourly: {
      TDateTime target =
          StrToDateTimeTyped(DateText(year, month, day, IntToStr(today.hour), f.minute));
      return target < now ? target + kOneHour : target;
    }
  }
  return now;
}

DateTimeParts NextMonth(DateTimeParts p) {
  p.month += 1;
  if (p.month == 2) {
    if (p.day > 28) p.day = IsLeapYear(p.year) ? 29 : 28;
  } else if (p.month == 4 || p.month == 6 || p.month == 9 || p.month == 11) {
    if (p.day > 30) p.day = 30;
  } else if (p.month == 13) {
    p.month = 1;
    p.year += 1;
  }
  return p;
}

TimerState AfterFiring(format::NoteFlags flags, TDateTime due, TDateTime now) {
  static const TDateTime kFirstDay = EncodeDateTime({1, 1, 1, 0, 0, 0, 0});
  unsigned repeat = flags.RepeatKind();
  // A repeating due time before 1 January of year 1 is switched off rather
  // than moved on. No dialog makes one; it comes only from an edited or
  // damaged ".da2", where it may lie any distance back (down to -1e300 or
  // minus infinity), and stepping by a day, a week or an hour from there
  // would not reach the present in any reasonable time, if ever: the user
  // would see a program that hangs. Monthly steps cannot even start, since
  // such a date has no calendar form.
  bool movable = repeat >= kMonthly && repeat <= kHourly && due >= kFirstDay;
  if (!movable) {
    flags.SetTimerAction(kNoAction);
    return {flags, 0};
  }
  DateTimeParts numbers = DecodeDateTime(due);
  numbers.millisecond = 0;
  do {
    switch (repeat) {
      case kMonthly:
        numbers = NextMonth(numbers);
        due = EncodeDateTime(numbers);
        break;
      case kDaily:
        due = due + 1.0;
        break;
      case kWeekly:
        due = due + 7.0;
        break;
      default:
        due = due + kOneHour;
        break;
    }
  } while (due < now);
  return {flags, due};
}

}  // namespace tavlo::timer
