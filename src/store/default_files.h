#pragma once
// The program's default font ("font.dat") and default colour ("color.dat"):
// the streams of its font and colour dialogs. Reading applies a stream only
// when all of it is good, so a broken file never leaves a dialog half changed.
#include <string>
#include <string_view>

#include "ui/dialogs.h"

namespace tavlo::store {

std::string WriteFontDialog(const ui::FontDialog& dialog);
void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog);

std::string WriteColorDialog(const ui::ColorDialog& dialog);
void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog);

}  // namespace tavlo::store
