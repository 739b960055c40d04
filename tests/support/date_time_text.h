#pragma once
// Date-times in tests are written as the locale writes them.
#include <string>

#include "base/date_time.h"

namespace tavlo::testing {

// A date-time written "yyyy/mm/dd h:nn:ss" (the seconds may be left out).
inline TDateTime At(const std::string& text) { return StrToDateTime(text); }

}  // namespace tavlo::testing
