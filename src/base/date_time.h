#pragma once
// Date-times as days since 1899-12-30 00:00, the fraction being the time of day.
#include <string_view>

#include "base/types.h"

namespace tavlo {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime value);

// A date-time written in the Japanese locale's form: year/month/day, then
// hour:minute with optional :second ("2003/04/05 6:07:08", "2003/4/5 6:07"),
// or the date alone, or the time alone (a time of day on day 0). A year of one
// or two digits is taken in 2000-2099. Blanks around the text are ignored.
// Anything else, or a day or time that does not exist, throws ConvertError
// "'<text>' は日付または時刻ではありません".
TDateTime StrToDateTime(std::string_view text);

}  // namespace tavlo
