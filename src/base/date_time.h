#pragma once
// Date-times as days since 1899-12-30 00:00, the fraction being the time of day.
#include "base/types.h"

namespace tavlo {

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime value);

}  // namespace tavlo
