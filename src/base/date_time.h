#pragma once
// Date-times as days since 1899-12-30 00:00, the fraction being the time of day.
#include <string>
#include <string_view>

#include "base/types.h"

namespace tavlo {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The day of 0001-01-01 and the day after 9999-12-31: the calendar's years.
// A time on a day before the epoch counts back from it, so the first day's
// times lie down to kFirstCalendarDay - 1 (exclusive).
inline constexpr TDateTime kFirstCalendarDay = -693593;
inline constexpr TDateTime kPastLastCalendarDay = 2958466;

TDateTime EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime value);

// Divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Year 1-9999, a month and a day that month has, hour 0-23, minute and
// second 0-59, millisecond 0-999.
bool IsValidDateTime(const DateTimeParts& parts);

// 0 Monday ... 6 Sunday.
int WeekdayMonday0(TDateTime value);

// The Japanese locale's short date and long time, "yyyy/mm/dd h:nn:ss"; the
// time is left out when hour, minute and second are all 0.
std::string DateTimeToStr(TDateTime value);

// A date-time written in the Japanese locale's form: year/month/day, then
// hour:minute with optional :second ("2003/04/05 6:07:08", "2003/4/5 6:07"),
// or the date alone, or the time alone (a time of day on day 0). A year of one
// or two digits is taken in 2000-2099. Blanks around the text are ignored.
// Anything else, or a day or time that does not exist, throws ConvertError
// "'<text>' は日付または時刻ではありません".
TDateTime StrToDateTime(std::string_view text);
// StrToDateTime of FoldTypedDigits(text), for what a user types; the error
// quotes the text as it was typed.
TDateTime StrToDateTimeTyped(std::string_view text);

}  // namespace tavlo
