// A stand-in for the notes list, until the list's own room defines
// OpenNotesList: an empty window under the list's caption, so that what
// opens the list can be seen to open it. This file goes when the list comes.
#include "app/main_tavlo.h"

namespace tavlo {

void TfrmMain::OpenNotesList() {
  ui::Form& list = App().CreateForm<ui::Form>("frmNotesList", ui::FormStyle{});
  list.SetCaption("付箋の一覧");
  list.SetBounds(Left(), Top(), 320, 240);
  list.Show();
}

}  // namespace tavlo
