// A note's ".da2" file on any bytes: the line list splits it, the record takes
// what converts and never throws; a record written back reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "format/line_list.h"
#include "format/note_lines.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  format::LineList lines = format::LineList::Parse(bytes);
  // Lines never hold a line break, so storing and reading keeps them.
  if (format::LineList::Parse(lines.Serialize()).Lines() != lines.Lines()) std::abort();

  format::NoteRecord record;
  int taken = format::LinesToRecord(lines, record);
  if (taken < 0 || taken > format::kNoteLineCount) std::abort();
  if (taken < format::kNoteLineCount) return 0;

  // A whole record as the program saves it must load to the same lines.
  format::NoteRecord copy = record;
  format::LineList saved = format::RecordToLines(copy);
  format::NoteRecord reread;
  if (format::LinesToRecord(format::LineList::Parse(saved.Serialize()), reread) !=
      format::kNoteLineCount)
    std::abort();
  format::NoteRecord copy2 = reread;
  if (format::RecordToLines(copy2).Lines() != saved.Lines()) std::abort();
  return 0;
}
