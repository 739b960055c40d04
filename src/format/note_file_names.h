#pragma once
// The names of a note's two files in the program folder: "Label" N ".dat" (the
// label: text and font) and "Label" N ".da2" (the lines of note_lines.h).
#include <string>
#include <string_view>

namespace tavlo::store {

// The notes the program loads: every file that matches, in listing order.
inline constexpr char kNoteLabelPattern[] = "Label*.dat";

// The note number in a name "Label" N ".dat" / ".da2" (letters in any case);
// 0 when there is none.
int NoteNumberInName(std::string_view name);

// The ".da2" that goes with a ".dat": the same path, its last three letters
// replaced, so "Label1.DAT" goes with "Label1.da2".
std::string Da2PathFor(const std::string& datPath);

}  // namespace tavlo::store
