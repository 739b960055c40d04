#pragma once
// What a row of the notes list shows of a note, as texts of one line each.
#include <string>
#include <string_view>

#include "base/types.h"

namespace tavlo::notes_list {

// The most characters of a note's text a row holds; the list cuts it again
// to its column's width.
inline constexpr size_t kListedTextChars = 100;

// The start of a note's text: its first line that is not blank (a note that
// begins with empty lines is known by what follows them), without the blanks
// around it and with each run of blanks and tabs inside it as one space, cut
// after kListedTextChars characters with "…" put on.
std::string ListedText(std::string_view text);

// The name of the file a note is linked to, without its folder: "" for none
// (the files keep " "). A folder is shown by its own name, an address
// (http://...) whole.
std::string LinkedFileName(std::string_view file);

// The due date and time of a timer that is on, to the minute the timer
// dialog sets ("2023/03/15 09:05"); "" when it is off.
std::string TimerDue(bool timerOn, TDateTime due);

}  // namespace tavlo::notes_list
