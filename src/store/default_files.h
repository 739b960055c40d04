#pragma once
// The component streams of the program's own objects: the note label (".dat"
// of every note), the default font ("font.dat") and the default colour
// ("color.dat"). Reading applies a stream only when all of it is good, so a
// broken file never leaves an object half changed.
//
// Nothing here needs a window: a label's stream reads into plain data, which
// the program puts onto its label (store/note_label.h) and the command-line
// tool shows as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"
#include "ui/control.h"
#include "ui/dialogs.h"
#include "ui/font.h"

namespace tavlo::store {

std::string WriteFontDialog(const ui::FontDialog& dialog);
void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog);

std::string WriteColorDialog(const ui::ColorDialog& dialog);
void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog);

// The "Font.*" properties of a stream; a field is set only when the stream
// holds it.
struct StoredFont {
  std::optional<int> charset;
  std::optional<TColor> color;
  std::optional<int> height;
  std::optional<std::string> name;
  std::optional<ui::FontPitch> pitch;
  std::optional<std::uint8_t> style;

  // What the writer stores of font: name and height always, the others only
  // when they differ from the values a stream leaves out.
  static StoredFont Of(const ui::Font& font);
  bool Empty() const;
  // Gives font what the stream says of it: the fields set here, and for the
  // character set, colour, pitch and style the writer leaves out, the values
  // it leaves them out for. Name and height, always written, are kept when a
  // stream lacks them.
  void ApplyTo(ui::Font& font) const;

  bool operator==(const StoredFont&) const = default;
};

// A note label's stream as plain data; a field is set only when the stream
// holds that property.
struct NoteLabelData {
  std::string name;
  std::optional<std::int64_t> tag;  // read back only within 32 bits
  std::optional<std::int32_t> left, top, width, height;
  std::optional<std::string> hint;
  std::optional<ui::Align> align;
  std::optional<bool> autoSize;
  std::optional<std::string> caption;  // the note's text
  std::optional<TColor> color;
  StoredFont font;
  std::optional<bool> parentColor, parentFont, parentShowHint;
  // The menu reference as stored ("frmMain.PopupMenu1"); unset for none or nil.
  std::optional<std::string> popupMenu;
  std::optional<bool> showHint, transparent, visible, wordWrap;

  bool operator==(const NoteLabelData&) const = default;
};

// Throws StreamError for a stream that cannot be read or is not a label's.
// Properties of a label that the program does not keep are stepped over.
NoteLabelData ReadNoteLabel(std::string_view bytes);
// The fields that are set, in the order the program has always stored them.
std::string WriteNoteLabel(const NoteLabelData& label);

// What the older program's note label gives a note when it is imported: its
// text, its font and its colour (which becomes the note window's colour).
struct LegacyLabel {
  // A new label's values, kept when the stream cannot be read.
  std::string caption;
  ui::Font font;
  TColor color = clBtnFace;
};
// Applies what the stream holds over label. A stream damaged part-way gives
// the label what it holds before the damage, then throws StreamError; one of
// another class changes nothing.
void ReadLegacyLabel(std::string_view bytes, LegacyLabel& label);

}  // namespace tavlo::store
