#pragma once
// A note label's stream (the ".dat" of every note) as plain data. Nothing here
// needs a window: the program puts what is read onto its label
// (store/note_label.h), and the command-line tool shows it as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/align.h"
#include "base/types.h"
#include "format/stored_font.h"

namespace tavlo::format {

// A field is set only when the stream holds that property.
struct NoteLabelData {
  std::string name;
  std::optional<std::int64_t> tag;  // read back only within 32 bits
  std::optional<std::int32_t> left, top, width, height;
  std::optional<std::string> hint;
  std::optional<Align> align;
  std::optional<bool> autoSize;
  std::optional<std::string> caption;  // the note's text
  std::optional<TColor> color;
  StoredFont font;
  std::optional<bool> parentColor, parentFont, parentShowHint;
  // The menu reference as stored ("frmMain.PopupMenu1"); unset for none or nil.
  std::optional<std::string> popupMenu;
  std::optional<bool> showHint, transparent, visible, wordWrap;
  // The bytes the hint, the caption and the font's name were read from
  // (ReadForm): set by ReadNoteLabel, and written back by WriteNoteLabel while
  // they are unchanged.
  ReadForm hintForm, captionForm, fontNameForm;

  bool operator==(const NoteLabelData&) const = default;
};

// Throws StreamError for a stream that cannot be read or is not a label's.
// Properties of a label that the program does not keep are stepped over.
NoteLabelData ReadNoteLabel(std::string_view bytes);
// The fields that are set, in the order the program has always stored them.
std::string WriteNoteLabel(const NoteLabelData& label);

}  // namespace tavlo::format
