#pragma once
// What a note keeps of the bytes its texts were read from (ReadForm in
// base/shift_jis.h): each text no one has changed since is written back with
// the bytes it was read from, so that a note's files keep them.
#include "base/shift_jis.h"

namespace tavlo::format {

struct NoteReadForms {
  // Of the label's stream (".dat").
  ReadForm hint, caption, fontName;
  // Of the ".da2" lines.
  ReadForm fileName, externalName;
};

}  // namespace tavlo::format
