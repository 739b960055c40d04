/*
 * Sets up the record for a brand-new note in place, from the screen size, the stored defaults and
 * the last note's number.
 */
#include "format/note_record.h"

namespace tavlo::format {

void FillNewNoteDefaults(const NewNoteInput& in, NoteRecord& record) {
  int n = in.lastNoteNumber;
  // C++ division truncates toward zero, as the placement rule wants.
  record.Left = (in.screenWidth - in.defaultWidth) / 2 + (n % 10) * 10 + (n / 10) * 20;
  // Top starts over every ten notes while Left keeps 20 more per ten: note 9 is offset (90, 90),
  // note 10 (20, 0).
  record.Top = (in.screenHeight - in.defaultHeight) / 2 + (n % 10) * 10;
  record.Width = in.defaultWidth;
  record.Height = in.defaultHeight;
  record.Flags = NoteFlags();
  record.Flags.SetButtonMode((in.defaultButtonMode & 1) != 0);
  // Only three bits are kept, so a current layer of 8 gives layer 0.
  record.Flags.SetLayer(static_cast<unsigned>(in.currentLayer) & 7);
  record.Font = in.defaultFont;
  record.Color = in.defaultColor;
  record.TimerAt = 0;
  record.Text.reset();
  record.FileName.reset();
  record.ExternalName.reset();
  record.IconWidth = 32;
  record.IconHeight = 32;
}

}  // namespace tavlo::format
