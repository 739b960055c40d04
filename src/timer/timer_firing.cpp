// Acting on due timers: once a second every note's timer is looked at; a due
// one brings its note to the front, launches its file or beeps, and is then
// switched off or moved on to its next date-time.
#include "app/main_tavlo.h"
#include "format/note_record.h"
#include "note/def_tavlo.h"
#include "timer/timer_rules.h"

namespace tavlo {

void TfrmMain::Timer1Timer() {
  os::Clock& clock = Services().clock;
  // Nearly every tick finds nothing due: that is found in the compact slots,
  // and only a tick with a timer to fire walks the notes themselves, in the
  // note list's order.
  if (!FTimerSlots->AnyDue([&] { return clock.Now(); })) return;
  size_t count = FNoteList.size();
  for (size_t i = 0; i < count && i < FNoteList.size(); ++i) {
    TfrmTavlo& note = *FNoteList[i];
    if (!note.FFlags.HasTimer()) continue;
    if (timer::IsDue(note.FFlags, note.FTimerAt, clock.Now())) FireNoteTimer(note);
  }
}

void TfrmMain::FireNoteTimer(TfrmTavlo& note) {
  unsigned action = note.FFlags.TimerAction();
  // Moved on before acting: an action that lets events run (a launch) must not
  // meet the same occurrence again in a nested tick.
  timer::TimerState next = timer::AfterFiring(note.FFlags, note.FTimerAt, Services().clock.Now());
  note.FFlags = next.flags;
  note.FTimerAt = next.due;
  switch (action) {
    case timer::kBringToFront:
      note.ShowInFront();
      break;
    case timer::kLaunch:
      // Only a note linked to a file has something to launch. The launch
      // lets events run: the note may be deleted meanwhile.
      if (note.FIconImage) {
        auto reference = reinterpret_cast<std::intptr_t>(&note);
        LaunchLinkedFile(note);
        if (!FindNote(reference)) return;
      }
      break;
    case timer::kBeep:
      App().GetBackend().Beep();
      break;
    default:
      break;
  }
  SaveNote(note);
}

}  // namespace tavlo
