// The main window's side of the notes list: opening it, and the one place
// that tells it the notes changed.
#include <algorithm>

#include "app/main_tavlo.h"
#include "notes_list/ichiran.h"
#include "ui/monitors.h"

namespace tavlo {

void TfrmMain::OpenNotesList() {
  if (!FIchiran) {
    FIchiran = &App().CreateForm<TfrmIchiran>(*this);
    // At the middle of the work area of the main window's monitor, where the
    // user looks for the program's windows; the main window may be hidden.
    ui::Rect mainBounds{Left(), Top(), Left() + Width(), Top() + Height()};
    const ui::Monitor* monitor = ui::NearestMonitor(mainBounds, App().Monitors());
    ui::Size screen = App().ScreenSize();
    ui::Rect area = monitor ? monitor->workArea : ui::Rect{0, 0, screen.width, screen.height};
    TfrmIchiran& list = *FIchiran;
    int left = area.left + std::max((area.right - area.left - list.Width()) / 2, 0);
    int top = area.top + std::max((area.bottom - area.top - list.Height()) / 2, 0);
    list.SetBounds(left, top, list.Width(), list.Height());
  }
  FIchiran->Show();
  FIchiran->SetForeground();
  FIchiran->edSearch.SetFocus();
}

void TfrmMain::NotesChanged(TfrmTavlo* changed) {
  // While the notes load, the list waits for the load's end, which tells it
  // once: a row for each note made would cost the load the square of its notes.
  if (!FIchiran || FLoading) return;
  if (changed)
    FIchiran->NoteChanged(*changed);
  else
    FIchiran->NotesChanged();
}

}  // namespace tavlo
