#pragma once
// The plain record in which one note's state travels between the store, the
// window factory and the commands that make notes.
#include <cstdint>
#include <optional>
#include <string>

#include "base/font.h"
#include "base/types.h"
#include "format/note_flags.h"

namespace tavlo::format {

// A note without a linked file or key holds a single space there, in memory
// and on disk.
inline const std::string kNoName = " ";

struct NoteRecord {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  NoteFlags Flags;
  // Borrowed; none: the note keeps the font its window starts with.
  const tavlo::Font* Font = nullptr;
  TColor Color = 0;
  TDateTime TimerAt = 0;
  // None: the default text.
  std::optional<std::string> Text;
  // None: not linked.
  std::optional<std::string> FileName;
  // The note key other programs find the note by; none: no key.
  std::optional<std::string> ExternalName;
  std::int32_t IconWidth = 0;
  std::int32_t IconHeight = 0;
  // Nonzero: making the note does not write its files.
  std::int32_t SkipSave = 0;
};

// Where a brand-new note goes and how it starts: centred on the screen, moved
// on by the number of the last note so that new notes fan out instead of
// covering each other.
struct NewNoteInput {
  int screenWidth = 0;
  int screenHeight = 0;
  int defaultWidth = 0;
  int defaultHeight = 0;
  int lastNoteNumber = 0;  // 0 when there is no note
  int defaultButtonMode = 0;
  int currentLayer = 0;
  const Font* defaultFont = nullptr;
  TColor defaultColor = 0;
};
// Fills every field but SkipSave.
void FillNewNoteDefaults(const NewNoteInput& in, NoteRecord& record);

}  // namespace tavlo::format
