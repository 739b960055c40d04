#pragma once
// The eleven lines of a note's ".da2" file: place, size, flags, timer, colour,
// linked file, key and icon size. The text and font live in the ".dat" file.
#include "store/line_list.h"
#include "store/note_record.h"

namespace tavlo::store {

// Line order: Left, Width, Top, Height, Flags, TimerAt, Color, FileName,
// ExternalName, IconWidth, IconHeight. Consumes the record's three strings.
LineList RecordToLines(NoteRecord& record);

// Sets the record's fields from the lines in order and stops at the first line
// that is missing or does not convert, leaving the fields from there on as they
// were. Returns the number of lines taken (11 when all were good). Never throws.
// Text, Font and SkipSave are not touched.
int LinesToRecord(const LineList& lines, NoteRecord& record);

constexpr int kNoteLineCount = 11;

}  // namespace tavlo::store
