// The end of the program: what 終 does, and what the end of the Windows
// session does in its place.
#include <exception>

#include "app/main_tavlo.h"
#include "note/def_tavlo.h"

namespace tavlo {

void TfrmMain::CommitOpenEdits(bool quiet) {
  // Nothing else keeps an edit that is still open: its text is only in the
  // editor. The end is under way: a note made for the rest of a long text
  // lets in no timer, command or click that could show a box or close a note.
  bool held = FHoldEvents;
  FHoldEvents = true;
  std::vector<TfrmTavlo*> notes = FNoteList;
  for (TfrmTavlo* note : notes) {
    if (!note->reNaiyou.Visible()) continue;
    try {
      CommitEditInFull(*note);
    } catch (const std::exception& error) {
      if (!quiet) App().ShowException(error);
    }
  }
  FHoldEvents = held;
}

void TfrmMain::ExitSequence(bool quiet) {
  if (FExited) return;
  FExited = true;
  // A step that fails leaves the others to run: a note that cannot be
  // written must not cost the settings.
  auto step = [&](auto&& action) {
    try {
      action();
    } catch (const std::exception& error) {
      if (!quiet) App().ShowException(error);
    }
  };
  CommitOpenEdits(quiet);
  step([&] { WriteHalfPairsWhole(); });
  StopFollowingFolder();
  step([&] { RemoveTrayIcon(); });
  step([&] { WriteDefaultFiles(); });
  // The end of the session may come while the notes load (between two notes,
  // which let waiting messages run): the settings file then stays as it was
  // read, matching the notes on disk. During an import of older notes it
  // still holds those notes, until the import's own switch replaces it.
  if (!FLoading) step([&] { SaveSettings(); });
  step([&] { CloseCommandBlock(); });
}

bool TfrmMain::WMQueryEndSession() {
  // The end may still be cancelled; a committed edit is no loss then.
  CommitOpenEdits(true);
  return true;
}

void TfrmMain::WMEndSession(bool ending) {
  if (!ending) return;
  // Once this returns the system may stop the program at any moment, so the
  // whole exit is done here, and the loop then ends as after 終.
  ExitSequence(true);
  App().Terminate();
}

}  // namespace tavlo
