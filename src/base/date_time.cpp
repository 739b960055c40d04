#include "base/date_time.h"

#include <cmath>
#include <string>

#include "base/convert.h"
#include <cstdio>
#include <vector>

#include "base/errors.h"

namespace tavlo {

namespace {
// Days from 1970-01-01 in the proleptic Gregorian calendar (civil algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are lowered first: y = -1 gives -400 / 400 =
  // -1 and leaves yoe = 399, never negative.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Maps March to 0 and February to 11; the unsigned -3 wraps round to the right month. April 1
  // gives (153 * 1 + 2) / 5 = 31, the length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing. On an era's last day, 146096, this is (146096 - 100 +
  // 4 - 1) / 365 = 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Comes to -25569.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);
}  // namespace

TDateTime EncodeDateTime(const DateTimeParts& p) {
  double days = static_cast<double>(DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                  static_cast<unsigned>(p.day)) -
                                    kEpochDays);
  // Before day 0 the two parts have opposite directions: 06:00 on 1899-12-29 is stored as -1.25,
  // not -0.75.
  double time = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) /
                86400000.0;
  // Before the epoch the fraction still counts forward from midnight.
  return days >= 0 ? days + time : days - time;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts p;
  // Days outside years 1 to 9999 (or not a number at all) have no calendar
  // date; they decode as the epoch rather than overflow.
  if (!(value > kFirstCalendarDay - 1 && value < kPastLastCalendarDay)) return p;
  double whole = std::trunc(value);
  double fraction = std::fabs(value - whole);
  long long ms = std::llround(fraction * 86400000.0);
  if (ms >= 86400000) {
    ms -= 86400000;
    whole += value >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<long long>(whole) + kEpochDays, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index; 0 also means that no day fits such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDateTime(const DateTimeParts& p) {
  return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour <= 23 && p.minute >= 0 &&
         p.minute <= 59 && p.second >= 0 && p.second <= 59 && p.millisecond >= 0 &&
         p.millisecond <= 999;
}

int WeekdayMonday0(TDateTime value) {
  // Going through the decoded date applies the same rounding and range rule as everywhere else, so
  // an out-of-range value gives the epoch's weekday, 5.
  DateTimeParts date = DecodeDateTime(value);
  long long days = DaysFromCivil(date.year, static_cast<unsigned>(date.month),
                                 static_cast<unsigned>(date.day));
  // Day 0 of the count, 1970-01-01, was a Thursday.
  long long weekday = (days + 3) % 7;
  // The remainder takes the sign of days + 3: 1969-12-28 is day -4, giving -1, then 6 for Sunday.
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

std::string DateTimeToStr(TDateTime value) {
  DateTimeParts p = DecodeDateTime(value);
  char buffer[64];
  // Milliseconds are neither tested nor printed, so half a second past midnight shows as the date
  // alone.
  if (p.hour == 0 && p.minute == 0 && p.second == 0)
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", p.year, p.month, p.day);
  else
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %d:%02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second);
  return buffer;
}

namespace {

// Reads a run of 1 to maxDigits decimal digits at text[at]; false when there is none.
bool ReadNumber(std::string_view text, size_t& at, size_t maxDigits, int& value,
                size_t* digits = nullptr) {
  size_t start = at;
  value = 0;
  while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + (text[at++] - '0');
  if (digits) *digits = at - start;
  // A digit left over after maxDigits is a failure too, so "20034/1/1" is refused rather than
  // split.
  return at > start && !(at < text.size() && text[at] >= '0' && text[at] <= '9');
}

// Leaves at unmoved on a mismatch, which lets ReadTime try for an optional ':'.
bool Skip(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

[[noreturn]] void NotADateTime(std::string_view text) {
  throw ConvertError("'" + std::string(text) + "' は日付または時刻ではありません");
}

bool ReadDate(std::string_view text, size_t& at, DateTimeParts& p) {
  size_t yearDigits = 0;
  if (!ReadNumber(text, at, 4, p.year, &yearDigits) || !Skip(text, at, '/') ||
      !ReadNumber(text, at, 2, p.month) || !Skip(text, at, '/') || !ReadNumber(text, at, 2, p.day))
    return false;
  if (yearDigits <= 2) p.year += 2000;
  return p.year >= 1 && p.day >= 1 && p.day <= DaysInMonth(p.year, p.month);
}

bool ReadTime(std::string_view text, size_t& at, DateTimeParts& p) {
  if (!ReadNumber(text, at, 2, p.hour) || !Skip(text, at, ':') ||
      !ReadNumber(text, at, 2, p.minute))
    return false;
  // Once the second ':' is taken, seconds must follow: "6:07:" fails.
  if (Skip(text, at, ':') && !ReadNumber(text, at, 2, p.second)) return false;
  return p.hour <= 23 && p.minute <= 59 && p.second <= 59;
}

}  // namespace

TDateTime StrToDateTime(std::string_view text) {
  std::string trimmed = Trim(text);
  std::string_view s = trimmed;
  DateTimeParts parts;
  size_t at = 0;
  bool good;
  if (s.find('/') != std::string_view::npos) {
    good = ReadDate(s, at, parts);
    if (good && at < s.size()) {
      size_t blanks = at;
      while (at < s.size() && s[at] == ' ') ++at;
      good = at > blanks && ReadTime(s, at, parts);
    }
  } else {
    good = ReadTime(s, at, parts);
  }
  if (!good || at != s.size()) NotADateTime(text);
  return EncodeDateTime(parts);
}

TDateTime StrToDateTimeTyped(std::string_view text) {
  try {
    return StrToDateTime(FoldTypedDigits(text));
  } catch (const ConvertError&) {
    NotADateTime(text);
  }
}

}  // namespace tavlo
