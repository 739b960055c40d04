#pragma once
// The eleven lines of a note's ".da2" file: place, size, flags, timer, colour,
// linked file, key and icon size. The text and font live in the ".dat" file.
#include "format/line_list.h"
#include "format/note_read_forms.h"
#include "format/note_record.h"

namespace tavlo::format {

// Line order: Left, Width, Top, Height, Flags, TimerAt, Color, FileName,
// ExternalName, IconWidth, IconHeight. Consumes the record's three strings.
// forms: the bytes the linked file and the key were read from, written again
// while they are unchanged.
LineList RecordToLines(NoteRecord& record, const NoteReadForms& forms = {});

// Sets the record's fields from the lines in order and stops at the first line
// that is missing or does not convert, leaving the fields from there on as they
// were. Returns the number of lines taken (11 when all were good). Never throws.
// Text, Font and SkipSave are not touched.
int LinesToRecord(const LineList& lines, NoteRecord& record);

constexpr int kNoteLineCount = 11;
constexpr size_t kFileNameLine = 7, kExternalNameLine = 8;

// The older program kept each note's place, link, flags and timer in its
// settings file: note N in the eight lines from 8N - 1 on (left, top, width,
// height, linked file, flags, timer as date-time text, one unused). Sets
// Left, Top, Width, Height, FileName (the line as it is, empty when missing),
// Flags (0 for a blank line), TimerAt (0 unless the flags hold a timer) and
// the icon size 32 x 32. Throws ConvertError for a line that does not convert;
// the fields set before it keep their new values.
void LegacyLinesToRecord(const LineList& settings, std::int64_t number, NoteRecord& record);

}  // namespace tavlo::format
