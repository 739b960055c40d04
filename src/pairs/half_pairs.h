#pragma once
// The pairs that have lost one of their two files and wait to be made whole
// or let go. An engine settles each file on its own: a delete may take one
// file and leave the other for a while, or for good when the other file lost
// to an edit elsewhere. A half pair is shown and not written until it has
// stayed half for kSettleMs with nothing else arriving for it; then the main
// window decides (pairs/pair_reconcile.cpp). This is its state, in one place.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "format/note_on_disk.h"
#include "store/folder_follow.h"

namespace tavlo::pairs {

class HalfPairs {
 public:
  // How long a pair must stay half before this PC acts on it: longer than an
  // engine takes between the two files of one note, counted by the clock's
  // tick count from the wait's beginning.
  static constexpr unsigned kSettleMs = 30000;

  struct Waiting {
    // The file that is there, as it was when the wait began (or last
    // changed): true for the ".dat".
    bool datThere = false;
    std::optional<std::string> remaining;
    // What the note showed when the wait began: a save that would write
    // these bytes changes nothing here and writes nothing.
    format::NoteFileBytes shown;
    // False for a pair this PC never held (a ".dat" that came alone): it
    // writes nothing until its pair is whole, whatever the wait.
    bool mayWrite = true;
    // The tick count when the wait began (or began again), and whether it
    // has been decided.
    std::uint32_t since = 0;
    bool decided = false;
  };

  // The pair of key is half now: its wait begins, or begins again when what
  // is there changed since. True when the wait (re)began.
  bool Half(const std::string& key, Waiting waiting, std::uint32_t now);
  bool IsWaiting(const std::string& key) const { return waiting_.count(key) > 0; }
  const Waiting* Of(const std::string& key) const;
  // In how many milliseconds from now the next wait ends; none when no pair
  // that may write waits.
  std::optional<unsigned> DueIn(std::uint32_t now) const;
  void End(const std::string& key) { waiting_.erase(key); }
  // The pairs that have now been half for the settle time and may be
  // written. A pair that may not write stays waiting, untimed.
  std::vector<std::string> TakeSettled(std::uint32_t now);
  std::vector<std::string> Keys() const;

 private:
  std::map<std::string, Waiting> waiting_;
};

}  // namespace tavlo::pairs
