#pragma once
// What following the program folder keeps from one of the watch's reports to
// the next: the pairs that wait to settle, whether a watch runs, where a
// comparison without one has got to, and the copies the user was told of.
// The main window does the work with the notes (store/folder_follow.cpp);
// this is its state, in one place.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "format/note_file_names.h"

namespace tavlo::ui {
class Timer;
}

namespace tavlo::store {

class FolderFollow {
 public:
  // A pair is read once neither of its files changed for kSettleMs, counted
  // from its last change by the clock's tick count; the timer is set to fire
  // when the earliest waiting pair is due.
  static constexpr unsigned kSettleMs = 2000;
  // The timer's period where it cannot wait for a due time: while the folder
  // is compared without a watch, and while a dialog or the load puts the
  // follow off.
  static constexpr unsigned kTickMs = 250;
  // A tick compares notes' files after a lost count and follows settled
  // pairs until it has worked this long (one note or pair more at most), and
  // leaves the rest to the next tick, kAgainMs later: in between the message
  // loop answers the user and other programs, however much arrived at once.
  static constexpr unsigned kSliceMs = 50;
  static constexpr unsigned kAgainMs = 10;
  // Where no watch can run, the folder is compared this many notes a tick.
  static constexpr size_t kCompareSlice = 64;

  // The key a pair waits under, made here only: the key of its ".dat"
  // (format/program_folder.h) by NoteFileKey of any of its files. Empty for a
  // name that is no note file's.
  static std::string PendingKey(std::string_view fileName);
  // The key of the pair "Label" N.
  static std::string PendingKey(int number);

  bool Following() const { return timer != nullptr; }
  // A file of the pair changed at the tick count now: its wait begins again.
  void Changed(const std::string& key, std::uint32_t now);
  bool Waiting(const std::string& key) const { return waiting_.count(key) > 0; }
  bool AnyWaiting() const { return !waiting_.empty(); }
  void Forget(const std::string& key);
  void ForgetAll();
  // The pair that has waited longest, when it has been quiet for the settle
  // time at now: it no longer waits. Empty when no pair is due.
  std::optional<std::string> TakeSettled(std::uint32_t now);
  // A comparison in full of these notes' files (by the reference FindNote
  // takes), which the ticks go on with a slice of time at a time; and the
  // next note of it.
  void CompareInFull(std::vector<std::intptr_t> notes);
  std::optional<std::intptr_t> NextToCompare();
  // Sets the timer for its next tick after one at now: off when nothing
  // waits and no comparison runs; kAgainMs when a tick left work over
  // (settled pairs, a comparison in full); kTickMs when the tick was put off
  // or the folder is compared without a watch; else when the earliest
  // waiting pair is due.
  // alsoDueIn: other work the follow's ticks do (the half pairs' waits),
  // due in so many milliseconds; it keeps the timer on.
  void SetTimer(std::uint32_t now, bool putOff, std::optional<unsigned> alsoDueIn = std::nullopt);

  // Where no watch runs, the next slice of the comparison that goes round
  // count notes: [begin, end), and whether a round begins with it (when the
  // folder is listed too).
  struct Slice {
    size_t begin = 0, end = 0;
    bool roundBegins = false;
  };
  Slice NextSlice(size_t count);

  // While the program runs and follows the folder.
  std::unique_ptr<ui::Timer> timer;
  // No watch runs: the folder is compared on the timer, a slice a tick.
  bool compareOnTimer = false;
  // The watch lost count while the notes load: every note's files are
  // compared once after the load.
  bool compareAfterLoad = false;
  // ".da2" copies without a ".dat" the user has been told of (keys).
  std::set<std::string> toldLoneCopies;

  // The files under a name of their own, listed once a tick for all the
  // pairs of one note's stem that settle in it (an engine may bring a
  // thousand copies of one note at once): each pair and lone ".da2" copy by
  // its key (PendingKey).
  struct StemListing {
    std::map<std::string, format::NoteFilePair> pairs;
    std::map<std::string, std::string> loneDa2Copies;
  };
  std::map<std::string, StemListing> listedThisTick;

 private:
  struct Change {
    std::string key;
    std::uint32_t at = 0;  // the tick count
  };
  // The waiting pairs in the order of their last change, earliest first, and
  // where each one is in it.
  std::list<Change> changes_;
  std::map<std::string, std::list<Change>::iterator> waiting_;
  std::vector<std::intptr_t> toCompare_;
  size_t compareNext_ = 0;
  size_t compareAt_ = 0;
};

}  // namespace tavlo::store
