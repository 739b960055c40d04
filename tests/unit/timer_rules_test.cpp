// Date-time texts and the timer arithmetic as tables: the due date-time each
// mode of the timer tab asks for, and where a timer goes after firing.
#include "timer/timer_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "base/date_time.h"
#include "base/errors.h"
#include "support/date_time_text.h"

namespace tavlo::timer {
namespace {

using tavlo::testing::At;
// Due times are compared as text, so a failed row shows two readable dates. The text drops a
// midnight time, so "2023/03/16" in a table below means 0:00 of that day, and it shows nothing
// finer than seconds.
std::string Text(TDateTime value) { return DateTimeToStr(value); }

// Returns the message of the ConvertError the action throws. An action that throws nothing gives
// "(no error)", which matches no expected message, so a missing refusal fails the comparison
// instead of slipping through. Exceptions of other types pass on to the test framework.
std::string ConvertMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const ConvertError& error) {
    return error.what();
  }
  return "(no error)";
}

// ---- date-time texts ----

TEST(DateTimeText, WritesTheShortDateAndTheLongTimeWithoutAMidnightTime) {
  struct Case {
    // In the order year, month, day, hour, minute, second, millisecond.
    DateTimeParts parts;
    const char* text;
  } cases[] = {
      {{2023, 3, 5, 9, 5, 7, 0}, "2023/03/05 9:05:07"},
      {{2023, 3, 5, 0, 0, 0, 0}, "2023/03/05"},
      {{2023, 3, 5, 0, 0, 1, 0}, "2023/03/05 0:00:01"},
      {{2023, 12, 31, 23, 59, 59, 0}, "2023/12/31 23:59:59"},
      {{1899, 12, 30, 12, 0, 0, 0}, "1899/12/30 12:00:00"},
      {{1899, 12, 29, 6, 0, 0, 0}, "1899/12/29 6:00:00"},  // before the epoch
      {{2024, 2, 29, 10, 30, 0, 0}, "2024/02/29 10:30:00"},
  };
  // The spelling is exact: month, day, minute and second take two digits, the hour takes no
  // leading zero. One second after midnight already brings the time back, as "0:00:01".
  for (const Case& c : cases) EXPECT_EQ(DateTimeToStr(EncodeDateTime(c.parts)), c.text);
}

TEST(DateTimeText, ReadsDatesWithAndWithoutTime) {
  struct Case {
    const char* text;
    // What the text must decode to. Seconds missing from the text count as 0, and so does a
    // missing time of day.
    DateTimeParts parts;
  } cases[] = {
      {"2024/2/29 23:59", {2024, 2, 29, 23, 59, 0, 0}},
      {"2023/03/05 09:05:07", {2023, 3, 5, 9, 5, 7, 0}},
      {"2023/3/5", {2023, 3, 5, 0, 0, 0, 0}},
      {" 2023/3/5  10:30 ", {2023, 3, 5, 10, 30, 0, 0}},
      {"2000/2/29 0:0", {2000, 2, 29, 0, 0, 0, 0}},
      {"1/1/1 0:0", {2001, 1, 1, 0, 0, 0, 0}},  // one or two digits: this century
      {"0/1/1 0:0", {2000, 1, 1, 0, 0, 0, 0}},
      {"2100/12/31 23:59:59", {2100, 12, 31, 23, 59, 59, 0}},
      {"2023/1/1 0:0 ", {2023, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Reads the text and takes it apart again, so a row checks both directions of the conversion
    // at once.
    DateTimeParts p = DecodeDateTime(StrToDateTime(c.text));
    // Milliseconds stay out of the comparison. The extra parentheses keep the macro from splitting
    // its arguments at the commas inside the braces.
    EXPECT_EQ((std::array{p.year, p.month, p.day, p.hour, p.minute, p.second}),
              (std::array{c.parts.year, c.parts.month, c.parts.day, c.parts.hour, c.parts.minute,
                          c.parts.second}))
        << c.text;
  }
}

TEST(DateTimeText, RefusesWhatIsNoDateAndTime) {
  // A time, once begun, needs both hour and minute: "2023/1/1 12" fails although "2023/1/1" alone
  // is a date. Spaces are accepted around the date and around the time, but not around the
  // slashes, and a sign makes a number unreadable even when it is a plus.
  const char* texts[] = {
      "2023/2/29 0:0",    "1900/2/29 0:0",
      "2023/13/1 0:0",    "2023/0/1 0:0",
      "2023/4/31 0:0",    "2023/1/0 0:0",
      "2023/1/1 24:0",    "2023/1/1 0:60",
      "2023/1/1 0:0:60",  "2023 / 3 / 5 0:0",
      "a/1/1 0:0",        "2023/1/1 0:",
      "2023/1",           "",
      "2023/-1/1 0:0",    "2023/+1/1 0:0",
      "2023/1/1 1:2:3:4", "2023/1/1 x",
      "2023/1/1 12",      "2023//1 0:0",
      "99999/1/1 0:0",
  };
  // The message must quote the text unchanged, including an empty one, which gives two quotes with
  // nothing between them.
  for (const char* text : texts)
    EXPECT_EQ(ConvertMessage([&] { StrToDateTime(text); }),
              "'" + std::string(text) + "' は日付または時刻ではありません");
}

TEST(Calendar, LeapYearsMonthLengthsAndWeekdays) {
  struct Leap {
    int year;
    bool leap;
  } leaps[] = {{1900, false}, {2000, true},  {2023, false},
               {2024, true},  {2100, false}, {2400, true}};
  // 1900 and 2100 divide by 100 but not by 400, so they have no February 29, while 2000 and 2400
  // do.
  for (const Leap& l : leaps) EXPECT_EQ(IsLeapYear(l.year), l.leap) << l.year;
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);

  struct Day {
    const char* date;
    int weekday;  // 0 Monday ... 6 Sunday
  } days[] = {{"1899/12/30", 5}, {"1899/12/29", 4}, {"2023/3/15", 2},
              {"2024/1/1", 0},   {"2024/3/3", 6},   {"2024/2/29 23:59", 3}};
  // 1899/12/29 lies one day below zero in the day count and must still give 4, the day before the
  // 5 of 1899/12/30; a bare remainder of a negative number would leave the range 0 to 6. The row
  // at 23:59 checks that the time of day does not round up into the next weekday.
  for (const Day& d : days) EXPECT_EQ(WeekdayMonday0(At(d.date)), d.weekday) << d.date;
}

// ---- the target of the timer tab ----

Fields Relative(const char* days, const char* hours, const char* minutes) {
  // Only the three offsets are filled in. They stay texts, because converting them, with its
  // errors, is part of what TargetOf is tested for.
  Fields f;
  f.dayAfter = days;
  f.hourAfter = hours;
  f.minuteAfter = minutes;
  return f;
}

Fields Date(const char* year, const char* month, const char* day, const char* hour,
            const char* minute) {
  // Callers pass "" for the fields their mode does not use: daily and weekly take the date from
  // the clock, monthly takes year and month from it, and hourly everything but the minute.
  Fields f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  return f;
}

// One call of TargetOf and its result. The clock may be written in any form that can be read, but
// the target must be spelled exactly as DateTimeToStr writes it, such as "2023/03/15 9:00:00" with
// its zeros.
struct TargetCase {
  const char* what;
  const char* now;
  Mode mode;
  Fields fields;
  int weekday;  // chosen; the dialog opened on now's weekday
  const char* target;
};

TEST(TimerTarget, EachModeFromTheFieldsAndTheClock) {
  const char* wed = "2023/3/15 12:00";  // a Wednesday
  // A repeating mode first places the typed fields in the current period and moves one period on
  // only if that moment is before the clock; a moment equal to the clock stays. At 12:40 the
  // minute 10 gives 12:10, which has passed, so 13:10. Weekly counts forward from Wednesday, 2:
  // Friday, 4, is two days on, Monday, 0, is five, and Wednesday itself is seven days on once its
  // time has passed. Absolute never moves, even into the past.
  TargetCase cases[] = {
      {"offsets 0: now itself", wed, Mode::Relative, Relative("0", "0", "0"), 0,
       "2023/03/15 12:00:00"},
      {"days, hours and minutes add up", wed, Mode::Relative, Relative("1", "2", "3"), 0,
       "2023/03/16 14:03:00"},
      {"90 minutes", wed, Mode::Relative, Relative("0", "0", "90"), 0, "2023/03/15 13:30:00"},
      {"30 hours", wed, Mode::Relative, Relative("0", "30", "0"), 0, "2023/03/16 18:00:00"},
      {"a negative day is past", wed, Mode::Relative, Relative("-1", "0", "0"), 0,
       "2023/03/14 12:00:00"},
      {"relative keeps the clock's seconds", "2023/3/15 12:00:30", Mode::Relative,
       Relative("0", "0", "1"), 0, "2023/03/15 12:01:30"},
      {"absolute, in the future", wed, Mode::Absolute, Date("2024", "2", "29", "9", "5"), 0,
       "2024/02/29 9:05:00"},
      {"absolute, a minute ago: returned as it is", "2023/3/15 12:00:30", Mode::Absolute,
       Date("2023", "3", "15", "11", "59"), 0, "2023/03/15 11:59:00"},
      {"monthly, later this month", wed, Mode::Monthly, Date("", "", "20", "10", "0"), 0,
       "2023/03/20 10:00:00"},
      {"monthly, passed this month", wed, Mode::Monthly, Date("", "", "15", "11", "0"), 0,
       "2023/04/15 11:00:00"},
      {"monthly, exactly now", wed, Mode::Monthly, Date("", "", "15", "12", "0"), 0,
       "2023/03/15 12:00:00"},
      {"monthly in December, passed", "2023/12/20 12:00", Mode::Monthly,
       Date("", "", "10", "8", "0"), 0, "2024/01/10 8:00:00"},
      {"monthly, the 31st in a 31-day month", "2023/1/10 12:00", Mode::Monthly,
       Date("", "", "31", "8", "0"), 0, "2023/01/31 8:00:00"},
      {"daily, later today", wed, Mode::Daily, Date("", "", "", "13", "0"), 0,
       "2023/03/15 13:00:00"},
      {"daily, passed: tomorrow", wed, Mode::Daily, Date("", "", "", "11", "0"), 0,
       "2023/03/16 11:00:00"},
      {"daily at the last day of February", "2024/2/29 23:00", Mode::Daily,
       Date("", "", "", "22", "0"), 0, "2024/03/01 22:00:00"},
      {"weekly, today later", wed, Mode::Weekly, Date("", "", "", "13", "0"), 2,
       "2023/03/15 13:00:00"},
      {"weekly, today passed: next week", wed, Mode::Weekly, Date("", "", "", "11", "0"), 2,
       "2023/03/22 11:00:00"},
      {"weekly, Friday", wed, Mode::Weekly, Date("", "", "", "9", "0"), 4, "2023/03/17 9:00:00"},
      {"weekly, Monday", wed, Mode::Weekly, Date("", "", "", "9", "0"), 0, "2023/03/20 9:00:00"},
      {"weekly, Tuesday", wed, Mode::Weekly, Date("", "", "", "12", "0"), 1, "2023/03/21 12:00:00"},
      {"weekly, Sunday over the month end", "2023/3/29 12:00", Mode::Weekly,
       Date("", "", "", "8", "15"), 6, "2023/04/02 8:15:00"},
      {"hourly, later this hour", wed, Mode::Hourly, Date("", "", "", "", "30"), 0,
       "2023/03/15 12:30:00"},
      {"hourly, passed: next hour", "2023/3/15 12:40", Mode::Hourly, Date("", "", "", "", "10"), 0,
       "2023/03/15 13:10:00"},
      {"hourly at 23:40: the next day", "2023/3/15 23:40", Mode::Hourly, Date("", "", "", "", "10"),
       0, "2023/03/16 0:10:00"},
      {"hourly in the last hour of the year", "2023/12/31 23:40", Mode::Hourly,
       Date("", "", "", "", "10"), 0, "2024/01/01 0:10:00"},
      // Typed with the IME on: full-width digits, and a long vowel mark as the minus.
      {"relative in full-width digits", wed, Mode::Relative, Relative("１", "ー２", "　３０"), 0,
       "2023/03/16 10:30:00"},
      {"absolute in full-width digits", wed, Mode::Absolute,
       Date("２０２７", "１", "３", "１０", "３０"), 0, "2027/01/03 10:30:00"},
      {"daily, full-width and ASCII mixed", wed, Mode::Daily, Date("", "", "", "１3", "０"), 0,
       "2023/03/15 13:00:00"},
  };
  for (const TargetCase& c : cases) {
    // The weekday the dialog opened on is taken from the same clock, so in these rows no midnight
    // falls between opening it and pressing OK.
    TDateTime now = At(c.now);
    EXPECT_EQ(Text(TargetOf(c.mode, c.fields, c.weekday, WeekdayMonday0(now), now)), c.target)
        << c.what;
  }
}

TEST(TimerTarget, WeeklyCountsFromTheWeekdayTheDialogOpenedOn) {
  // Opened on Tuesday, OK pressed after midnight on Wednesday: Friday is
  // still three days on from "today".
  TDateTime now = At("2023/3/15 0:05");
  // Chosen 4 less opened 1 makes three days, counted from the clock's date, the 15th, hence the
  // 18th. Taking the weekday from the clock, 2, would give two days and the 17th.
  EXPECT_EQ(Text(TargetOf(Mode::Weekly, Date("", "", "", "9", "0"), 4, 1, now)),
            "2023/03/18 9:00:00");
}

TEST(TimerTarget, FieldsThatConvertToNothingNameTheirText) {
  const char* wed = "2023/3/15 12:00";
  struct Case {
    Mode mode;
    Fields fields;
    // For the modes with a date, the quoted text is the one put together from fields and clock, as
    // "year/month/day hour:minute" without padding. The weekly row quotes the clock's own date,
    // the 15th, so the time is converted on today's date before the days to the weekday are added.
    const char* message;
  } cases[] = {
      {Mode::Relative, Relative("abc", "0", "0"), "'abc' は整数ではありません"},
      {Mode::Relative, Relative("1", "", "0"), "'' は整数ではありません"},
      {Mode::Relative, Relative("1", "2", "1.5"), "'1.5' は整数ではありません"},
      {Mode::Absolute, Date("2023", "13", "1", "0", "0"),
       "'2023/13/1 0:0' は日付または時刻ではありません"},
      {Mode::Absolute, Date("2023", "2", "29", "9", "0"),
       "'2023/2/29 9:0' は日付または時刻ではありません"},
      {Mode::Absolute, Date("2023", "3", "1", "24", "0"),
       "'2023/3/1 24:0' は日付または時刻ではありません"},
      {Mode::Absolute, Date("2023", "3", "1", "9", "x"),
       "'2023/3/1 9:x' は日付または時刻ではありません"},
      {Mode::Absolute, Date("2023", "0", "1", "0", "0"),
       "'2023/0/1 0:0' は日付または時刻ではありません"},
      {Mode::Daily, Date("", "", "", "25", "0"), "'2023/3/15 25:0' は日付または時刻ではありません"},
      {Mode::Weekly, Date("", "", "", "9", "60"),
       "'2023/3/15 9:60' は日付または時刻ではありません"},
      {Mode::Hourly, Date("", "", "", "", "-1"),
       "'2023/3/15 12:-1' は日付または時刻ではありません"},
      {Mode::Monthly, Date("", "", "32", "9", "0"),
       "'2023/3/32 9:0' は日付または時刻ではありません"},
      // Named as typed, not as folded.
      {Mode::Relative, Relative("１ｘ", "0", "0"), "'１ｘ' は整数ではありません"},
      {Mode::Absolute, Date("２０２３", "１３", "1", "0", "0"),
       "'２０２３/１３/1 0:0' は日付または時刻ではありません"},
  };
  for (const Case& c : cases) {
    TDateTime now = At(wed);
    // 0 is the chosen weekday and 2 the one the dialog opened on, which is the Wednesday of the
    // clock. Only the weekly row depends on them.
    EXPECT_EQ(ConvertMessage([&] { TargetOf(c.mode, c.fields, 0, 2, now); }), c.message);
  }
  // Monthly tries the current month first, then, once the day has passed
  // there, the following month; a day the month tried does not have fails.
  EXPECT_EQ(ConvertMessage([&] {
              TargetOf(Mode::Monthly, Date("", "", "31", "9", "0"), 0, 0, At("2023/4/10 12:00"));
            }),
            "'2023/4/31 9:0' は日付または時刻ではありません");
  // January 31 at 9:00 exists but lies four hours before the clock, so February is tried with the
  // same typed day and fails. The day is not lowered to 28 here, unlike when a monthly timer fires
  // and NextMonth moves it on.
  EXPECT_EQ(ConvertMessage([&] {
              TargetOf(Mode::Monthly, Date("", "", "31", "9", "0"), 0, 0, At("2023/1/31 13:00"));
            }),
            "'2023/2/31 9:0' は日付または時刻ではありません");
}

TEST(TimerTarget, ModeFollowsTheRadioButtonThenTheRepeatKind) {
  struct Case {
    bool relative;
    // 0 is no repeat, then 1 monthly, 2 daily, 3 weekly, 4 hourly. The row with relative and 3
    // shows that the repeat kind is ignored while relative is chosen.
    int repeat;
    Mode mode;
  } cases[] = {{true, 0, Mode::Relative}, {true, 3, Mode::Relative}, {false, 0, Mode::Absolute},
               {false, 1, Mode::Monthly}, {false, 2, Mode::Daily},   {false, 3, Mode::Weekly},
               {false, 4, Mode::Hourly}};
  for (const Case& c : cases) EXPECT_EQ(ModeOf(c.relative, c.repeat), c.mode) << c.repeat;
}

// ---- firing ----

TEST(TimerFiring, DueWhenOnAndNotLater) {
  // The second word keeps its default, which holds no timer action, so its timer is not due even
  // with a time a whole day past.
  format::NoteFlags on, off;
  on.SetTimerAction(kBeep);
  TDateTime now = At("2023/3/15 12:00");
  struct Case {
    format::NoteFlags flags;
    // Date-times count in days, so 1.0 / 86400 is one second and the rows sit right at the clock
    // and one second to either side of it. A time of 0 is simply long past, and therefore due.
    TDateTime timerAt;
    // The NaN row fixes the direction of the comparison: NaN compares false with any number, so
    // asking whether the time is at or before now gives false, while negating "later than now"
    // would give true and fire.
    bool due;
  } cases[] = {
      {on, now, true},
      {on, now - 1.0 / 86400, true},
      {on, now + 1.0 / 86400, false},
      {on, 0, true},
      {off, now - 1, false},
      {on, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDue(c.flags, c.timerAt, now), c.due) << c.timerAt;
}

TEST(TimerFiring, MonthlyDayIsClampedToTheNewMonthAndStaysSo) {
  struct Case {
    DateTimeParts from;
    int year, month, day;
  } cases[] = {
      {{2023, 1, 31, 8, 0, 0, 0}, 2023, 2, 28},   {{2024, 1, 31, 8, 0, 0, 0}, 2024, 2, 29},
      {{2024, 1, 29, 8, 0, 0, 0}, 2024, 2, 29},   {{2023, 1, 29, 8, 0, 0, 0}, 2023, 2, 28},
      {{2100, 1, 30, 8, 0, 0, 0}, 2100, 2, 28},   {{2000, 1, 30, 8, 0, 0, 0}, 2000, 2, 29},
      {{2023, 3, 31, 8, 0, 0, 0}, 2023, 4, 30},   {{2023, 4, 30, 8, 0, 0, 0}, 2023, 5, 30},
      {{2023, 5, 31, 8, 0, 0, 0}, 2023, 6, 30},   {{2023, 8, 31, 8, 0, 0, 0}, 2023, 9, 30},
      {{2023, 10, 31, 8, 0, 0, 0}, 2023, 11, 30}, {{2023, 12, 31, 8, 0, 0, 0}, 2024, 1, 31},
      {{2023, 2, 28, 8, 0, 0, 0}, 2023, 3, 28},
  };
  for (const Case& c : cases) {
    // The next month is worked out from the parts alone, with no memory of the day first asked
    // for. January 31 becomes February 28, and February 28 then becomes March 28, not 31.
    DateTimeParts next = NextMonth(c.from);
    EXPECT_EQ((std::array{next.year, next.month, next.day}), (std::array{c.year, c.month, c.day}))
        << c.from.year << "/" << c.from.month << "/" << c.from.day;
  }
}

struct FiringCase {
  const char* what;
  // The raw number, so that rows can also hold the kinds 5 to 7, for which no period is defined.
  unsigned repeat;
  const char* due;  // nullptr: 0, no date
  const char* now;
  const char* next;  // nullptr: switched off
};

TEST(TimerFiring, OneShotStopsAndRepeatsSkipEveryMissedPeriod) {
  // A repeat steps from its old due time, not from the clock, so the time of day survives a late
  // firing. Weekly from 3/1 8:00, found on 3/15 at 12:00, passes 3/8 and 3/15 8:00 and ends on
  // 3/22 8:00. Monthly from 1/31 goes through 2/28, 3/28 and 4/28 to 5/28.
  FiringCase cases[] = {
      {"one-shot", kOneShot, "2023/3/15 12:00", "2023/3/15 12:00", nullptr},
      {"one-shot found late", kOneShot, "2023/3/1 9:00", "2023/3/15 12:00", nullptr},
      {"daily, on time", kDaily, "2023/3/15 12:00", "2023/3/15 12:00", "2023/03/16 12:00:00"},
      {"daily due yesterday 9:00, found at 10:00", kDaily, "2023/3/14 9:00", "2023/3/15 10:00",
       "2023/03/16 9:00:00"},
      {"daily, a year missed", kDaily, "2022/3/15 9:00", "2023/3/15 10:00", "2023/03/16 9:00:00"},
      {"weekly", kWeekly, "2023/3/15 8:00", "2023/3/15 8:00", "2023/03/22 8:00:00"},
      {"weekly, two weeks missed", kWeekly, "2023/3/1 8:00", "2023/3/15 12:00",
       "2023/03/22 8:00:00"},
      {"hourly at 23:30", kHourly, "2023/3/15 23:30", "2023/3/15 23:30", "2023/03/16 0:30:00"},
      {"hourly, hours missed", kHourly, "2023/3/15 9:30", "2023/3/15 12:00", "2023/03/15 12:30:00"},
      {"monthly from January 31", kMonthly, "2023/1/31 8:00", "2023/1/31 8:00",
       "2023/02/28 8:00:00"},
      {"monthly from January 31 in a leap year", kMonthly, "2024/1/31 8:00", "2024/1/31 8:00",
       "2024/02/29 8:00:00"},
      {"monthly from March 31", kMonthly, "2023/3/31 8:00", "2023/3/31 8:00", "2023/04/30 8:00:00"},
      {"monthly in December", kMonthly, "2023/12/15 8:00", "2023/12/15 8:00", "2024/01/15 8:00:00"},
      {"monthly, the lowered day stays", kMonthly, "2023/1/31 8:00", "2023/5/1 0:00",
       "2023/05/28 8:00:00"},
      {"monthly, the seconds kept", kMonthly, "2023/1/15 8:00:30", "2023/1/15 8:00:30",
       "2023/02/15 8:00:30"},
      {"daily from no date at all", kDaily, nullptr, "2023/3/15 12:00", "2023/03/16"},
      {"weekly from no date at all", kWeekly, nullptr, "2023/3/15 12:00", "2023/03/18"},
      {"monthly from no date at all", kMonthly, nullptr, "2023/3/15 12:00", "2023/03/28"},
      // Never written by the program: they cannot be moved on, so they stop.
      {"repeat kind 5", 5, "2023/3/15 11:00", "2023/3/15 12:00", nullptr},
      {"repeat kind 6", 6, "2023/3/15 12:00", "2023/3/15 12:00", nullptr},
      {"repeat kind 7", 7, "2020/1/1 0:00", "2023/3/15 12:00", nullptr},
  };
  for (const FiringCase& c : cases) {
    // The fields outside the timer start out non-zero, so the comparison of whole words below
    // would show a firing that disturbs them.
    format::NoteFlags flags(0x000B7000);  // weekday 7, button mode, layer 3
    flags.SetTimerAction(kBringToFront);
    flags.SetRepeatKind(c.repeat);
    // A due of 0 counts as 1899/12/30 0:00, a Saturday. Weekly steps from it therefore land on
    // Saturday 2023/03/18, and monthly ones lose the 30th in February 1900 and stay on the 28th.
    TimerState after = AfterFiring(flags, c.due ? At(c.due) : 0, At(c.now));
    format::NoteFlags expected = flags;
    // Stopping clears only the action. The repeat kind stays in the word, and a timer that goes on
    // keeps its whole word.
    if (!c.next) expected.SetTimerAction(kNoAction);
    EXPECT_EQ(after.flags, expected) << c.what;
    if (c.next)
      EXPECT_EQ(Text(after.due), c.next) << c.what;
    else
      EXPECT_EQ(after.due, 0) << c.what;
  }
}

TEST(TimerFiring, MillisecondsOfAMonthlyDueAreDropped) {
  format::NoteFlags flags;
  flags.SetTimerAction(kBeep);
  flags.SetRepeatKind(kMonthly);
  TDateTime due = EncodeDateTime({2023, 1, 15, 8, 0, 30, 250});
  // The due time serves as the clock too, so exactly one month is added.
  TimerState after = AfterFiring(flags, due, due);
  // Compared as numbers, since the text would not show a leftover quarter of a second.
  EXPECT_EQ(after.due, EncodeDateTime({2023, 2, 15, 8, 0, 30, 0}));
}

TEST(TimerFiring, HourlyFromNoDateEndsWithinTheComingHour) {
  format::NoteFlags flags;
  flags.SetTimerAction(kBeep);
  flags.SetRepeatKind(kHourly);
  TDateTime now = At("2023/3/15 12:20");
  // From 0 to 2023/3/15 is 45000 days, about 1,080,000 steps of an hour. 1.0 / 24 has no exact
  // binary form and each addition rounds, so the result is checked against a range and not against
  // a text.
  TimerState after = AfterFiring(flags, 0, now);
  // A million additions of an hour drift by seconds; the due time still ends
  // within the coming hour.
  EXPECT_GE(after.due, now);
  // Without rounding the steps would end at 13:00, well inside the range from 12:20 to 13:20.
  EXPECT_LT(after.due, now + 1.0 / 24);
}

TEST(TimerFiring, ActionsOutsideTheDialogsRangeAreStillRescheduled) {
  format::NoteFlags flags;
  flags.SetTimerAction(4);
  flags.SetRepeatKind(kDaily);
  TimerState after = AfterFiring(flags, At("2023/3/15 9:00"), At("2023/3/15 12:00"));
  // An unknown action keeps its number and its schedule, whereas an unknown repeat kind ends the
  // timer.
  EXPECT_EQ(after.flags.TimerAction(), 4u);
  EXPECT_EQ(Text(after.due), "2023/03/16 9:00:00");
}

TEST(TimerFiring, ADueThatIsNoCalendarDateStopsInsteadOfLoopingForever) {
  // The earliest date the calendar has, and so the lowest due time that can still be taken apart
  // into year, month and day.
  const TDateTime firstDay = EncodeDateTime({1, 1, 1, 0, 0, 0, 0});
  // From the first day of year 1 a repeat still moves on to the present...
  for (unsigned repeat : {kMonthly, kDaily, kWeekly}) {
    format::NoteFlags flags;
    flags.SetTimerAction(kBeep);
    flags.SetRepeatKind(repeat);
    TimerState after = AfterFiring(flags, firstDay, At("2023/3/15 12:00"));
    EXPECT_TRUE(after.flags.HasTimer()) << repeat;
    EXPECT_GE(after.due, At("2023/3/15 12:00")) << repeat;
    // The bound leaves room for the longest period, a month of 31 days. The monthly timer keeps
    // day 1 and ends on 2023/4/1.
    EXPECT_LT(after.due, At("2023/4/16 12:00")) << repeat;
  }
  // ... while a day before it, or any distance further back, it stops (the
  // nearest first: a loop that does not stop would never end on the others).
  const double dues[] = {firstDay - 1.0, -1e7, -1e300, -std::numeric_limits<double>::infinity()};
  for (unsigned repeat : {kDaily, kWeekly, kHourly, kMonthly}) {
    for (double due : dues) {
      format::NoteFlags flags;
      flags.SetTimerAction(kBeep);
      flags.SetRepeatKind(repeat);
      TimerState after = AfterFiring(flags, due, At("2023/3/15 12:00"));
      // ASSERT leaves the test at the first timer that goes on, before the loop reaches a due time
      // that might hang it.
      ASSERT_FALSE(after.flags.HasTimer()) << repeat << " " << due;
      EXPECT_EQ(after.due, 0);
    }
  }
}

}  // namespace
}  // namespace tavlo::timer
