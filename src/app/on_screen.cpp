// Windows the user can reach: a note or the main window kept at a place no
// monitor shows any more is brought back onto the desktop when it is shown,
// and when the monitors change while it is shown. A note is only shown
// there: its own place (TfrmTavlo::FStoredBounds) stays what its files hold,
// for the other PCs that share them may have other screens.
#include "app/main_tavlo.h"
#include "note/def_tavlo.h"
#include "ui/monitors.h"

namespace tavlo {

bool TfrmMain::BringOnScreen(ui::Form& window) {
  ui::Rect bounds{window.Left(), window.Top(), window.Left() + window.Width(),
                  window.Top() + window.Height()};
  std::optional<ui::Point> place = ui::PlaceOnAMonitor(bounds, App().Monitors());
  if (!place) return false;
  window.SetBounds(place->x, place->y, window.Width(), window.Height());
  return true;
}

void TfrmMain::WMDisplayChange() {
  if (Visible()) BringOnScreen(*this);
  std::vector<TfrmTavlo*> notes = FNoteList;
  for (TfrmTavlo* note : notes)
    if (note->Visible()) BringOnScreen(*note);
}

}  // namespace tavlo
