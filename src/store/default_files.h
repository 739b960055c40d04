#pragma once
// The component streams of the program's own objects: the note label (".dat"
// of every note), the default font ("font.dat") and the default colour
// ("color.dat"). Reading applies a stream only when all of it is good, so a
// broken file never leaves an object half changed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/dialogs.h"

namespace tavlo::store {

std::string WriteFontDialog(const ui::FontDialog& dialog);
void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog);

std::string WriteColorDialog(const ui::ColorDialog& dialog);
void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog);

// popupMenuRef: "frmMain.PopupMenu1" once the note menu was bound to the label,
// empty otherwise.
std::string WriteNoteLabel(const ui::Label& label, const std::string& popupMenuRef);

// A note label's stream, checked whole before anything is applied: Parse
// throws StreamError for a stream that cannot be read, ApplyTo never fails.
class NoteLabelStream {
 public:
  static NoteLabelStream Parse(std::string_view bytes);
  void ApplyTo(ui::Label& label) const;
  // The stored menu reference, resolved by name by the caller.
  const std::optional<std::string>& PopupMenuRef() const { return popupMenuRef_; }

 private:
  std::vector<std::function<void(ui::Label&)>> setters_;
  std::optional<std::string> popupMenuRef_;
};

// What the older program's note label gives a note when it is imported: its
// text, its font and its colour (which becomes the note window's colour).
struct LegacyLabel {
  // A new label's values, kept when the stream cannot be read.
  std::string caption;
  ui::Font font;
  TColor color = clBtnFace;
};
// Applies what the stream holds over label, all or nothing: throws
// StreamError and leaves label alone when the stream cannot be read.
void ReadLegacyLabel(std::string_view bytes, LegacyLabel& label);

}  // namespace tavlo::store
