#pragma once
// What the once-a-second timer walk reads of each note, its flags and its
// timer's date-time, kept side by side for all notes rather than inside each
// note's window object: ten thousand notes are then a few hundred kilobytes
// to walk, not ten thousand scattered objects of some kilobytes each. A note
// takes its slot when it is made and gives it back when it goes; it reads and
// writes its flags and timer through the slot, so there is one copy only.
#include <deque>
#include <memory>
#include <vector>

#include "base/types.h"
#include "format/note_flags.h"
#include "timer/timer_rules.h"

namespace tavlo::timer {

struct TimerSlot {
  format::NoteFlags flags;
  TDateTime at = 0;
  bool inUse = false;
};

class TimerSlots {
 public:
  // A cleared slot whose address stays the same until it is given back.
  TimerSlot& Take() {
    TimerSlot* slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = &slots_.emplace_back();
    }
    *slot = TimerSlot{};
    slot->inUse = true;
    return *slot;
  }
  void Give(TimerSlot& slot) {
    slot.inUse = false;
    free_.push_back(&slot);
  }
  // Whether any note's timer is due; the clock is read once for each note
  // whose timer runs, as the walk over the notes reads it.
  template <typename Now>
  bool AnyDue(Now now) const {
    for (const TimerSlot& slot : slots_)
      if (slot.inUse && slot.flags.HasTimer() && IsDue(slot.flags, slot.at, now())) return true;
    return false;
  }

 private:
  std::deque<TimerSlot> slots_;
  std::vector<TimerSlot*> free_;
};

}  // namespace tavlo::timer
