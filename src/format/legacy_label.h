#pragma once
// The label of a note of the older format ("Label" N ".dat" beside settings
// marked "Ver1.10"), read for its import (store/legacy_import.cpp).
#include <string>
#include <string_view>

#include "base/font.h"
#include "base/types.h"

namespace tavlo::format {

// What the older program's note label gives a note when it is imported: its
// text, its font and its colour (which becomes the note window's colour).
struct LegacyLabel {
  // A new label's values, kept when the stream cannot be read.
  std::string caption;
  Font font;
  TColor color = clBtnFace;
};
// Applies what the stream holds over label. A stream damaged part-way gives
// the label what it holds before the damage, then throws StreamError; one of
// another class changes nothing.
void ReadLegacyLabel(std::string_view bytes, LegacyLabel& label);

}  // namespace tavlo::format
