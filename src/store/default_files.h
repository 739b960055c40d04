#pragma once
// The program's default font ("font.dat") and default colour ("color.dat"):
// the streams of its font and colour dialogs. Reading applies a stream only
// when all of it is good, so a broken file never leaves a dialog half changed.
#include <string>
#include <string_view>

#include "base/shift_jis.h"

namespace tavlo::ui {
class FontDialog;
class ColorDialog;
}  // namespace tavlo::ui

namespace tavlo::store {

// nameForm: the bytes the font's name was read from (ReadForm), written again
// while the name is unchanged; ReadFontDialog sets it with the dialog.
std::string WriteFontDialog(const ui::FontDialog& dialog, const ReadForm& nameForm = {});
void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog, ReadForm& nameForm);
inline void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog) {
  ReadForm nameForm;
  ReadFontDialog(bytes, dialog, nameForm);
}

std::string WriteColorDialog(const ui::ColorDialog& dialog);
void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog);

}  // namespace tavlo::store
