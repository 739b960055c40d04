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
  store::LineList lines = store::LineList::Parse(bytes);
  // Lines never hold a line break, so storing and reading keeps them.
  if (store::LineList::Parse(lines.Serialize()).Lines() != lines.Lines()) std::abort();

  store::NoteRecord record;
  int taken = store::LinesToRecord(lines, record);
  if (taken < 0 || taken > store::kNoteLineCount) std::abort();
  if (taken < store::kNoteLineCount) return 0;

  // A whole record as the program saves it must load to the same lines.
  store::NoteRecord copy = record;
  store::LineList saved = store::RecordToLines(copy);
  store::NoteRecord reread;
  if (store::LinesToRecord(store::LineList::Parse(saved.Serialize()), reread) !=
      store::kNoteLineCount)
    std::abort();
  store::NoteRecord copy2 = reread;
  if (store::RecordToLines(copy2).Lines() != saved.Lines()) std::abort();
  return 0;
}
