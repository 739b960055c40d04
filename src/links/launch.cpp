// Launching a note's linked file through the shell.
#include "app/main_tavlo.h"
#include "base/convert.h"
#include "note/def_tavlo.h"

namespace tavlo {

void TfrmMain::LaunchLinkedFile(TfrmTavlo& note) {
  // The linked program starts in its own folder. A note without a link holds a
  // single space, whose launch fails quietly in the shell.
  Services().shell.Execute(note.FFileName, "", ExtractFilePath(note.FFileName));
}

}  // namespace tavlo
