/*
 * Turns a note's text, link and timer into display cells for a list row, through independent
 * functions that give an empty string when there is nothing to show.
 */
#include "notes_list/note_rows.h"

#include <cstdio>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/utf.h"

namespace tavlo::notes_list {

std::string ListedText(std::string_view text) {
  size_t start = 0;
  std::string_view line;
  // With <=, a start equal to the size still gets a pass, so an empty text, or blank lines ending
  // in LF, leaves an empty line and stops.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!Trim(line).empty() || end == std::string_view::npos) break;
    start = end + 1;
  }
  std::string shown;
  size_t characters = 0;
  bool blank = false;
  const std::string trimmed = Trim(line);
  for (size_t i = 0; i < trimmed.size();) {
    CodePoint c = NextCodePoint(trimmed, i);
    if (c.value <= 0x20) {
      // Spaces, tabs, a carriage return: one space for a run of them.
      blank = true;
    } else {
      // A pending space counts together with the character after it: at 99 characters the two
      // would make 101, so the cut drops both and no space precedes the "…".
      const size_t adding = blank ? 2 : 1;
      if (characters + adding > kListedTextChars) return shown + "…";
      if (blank) shown += ' ';
      blank = false;
      shown.append(trimmed, i, c.length);
      characters += adding;
    }
    i += c.length;
  }
  return shown;
}

std::string LinkedFileName(std::string_view file) {
  std::string name = Trim(file);
  // Tested before the loop below, which would strip an address of its final slash.
  if (name.find("://") != std::string::npos) return name;
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  // A drive alone ("C:\") keeps its name.
  if (!name.empty() && name.back() == ':') return name + "\\";
  return ExtractFileName(name);
}

std::string TimerDue(bool timerOn, TDateTime due) {
  if (!timerOn) return "";
  DateTimeParts p = DecodeDateTime(due);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute);
  return buffer;
}

}  // namespace tavlo::notes_list
