#pragma once
// What following the program folder keeps from one of the watch's reports to
// the next: the pairs that wait to settle, whether a watch runs, where a
// comparison without one has got to, and the copies the user was told of.
// The main window does the work with the notes (store/folder_follow.cpp);
// this is its state, in one place.
#include <cstddef>
#include <map>
#include <memory>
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
  // A pair is read once neither of its files changed for kSettleMs; the
  // timer counts the quiet time in ticks, and whatever the timer's phase when
  // the change came, at least the settle time passes.
  static constexpr unsigned kTickMs = 250;
  static constexpr unsigned kSettleMs = 2000;
  static constexpr int kSettleTicks = kSettleMs / kTickMs + 1;
  // Where no watch can run, the folder is compared this many notes a tick.
  static constexpr size_t kCompareSlice = 64;

  // The key a pair waits under, made here only: the key of its ".dat"
  // (format/program_folder.h) by NoteFileKey of any of its files. Empty for a
  // name that is no note file's.
  static std::string PendingKey(std::string_view fileName);
  // The key of the pair "Label" N.
  static std::string PendingKey(int number);

  bool Following() const { return timer != nullptr; }
  // A file of the pair changed: its wait begins again.
  void Changed(const std::string& key) { unsettled_[key] = 0; }
  bool Waiting(const std::string& key) const { return unsettled_.count(key) > 0; }
  bool AnyWaiting() const { return !unsettled_.empty(); }
  void Forget(const std::string& key) { unsettled_.erase(key); }
  void ForgetAll() { unsettled_.clear(); }
  // One tick: the pairs that have now been quiet for the settle time, which
  // no longer wait.
  std::vector<std::string> TakeSettled();

  // The next slice of a comparison in full over count notes: [begin, end),
  // and whether a round begins with it (when the folder is listed too).
  struct Slice {
    size_t begin = 0, end = 0;
    bool roundBegins = false;
  };
  Slice NextSlice(size_t count);

  // While the program runs and follows the folder.
  std::unique_ptr<ui::Timer> timer;
  // No watch runs: the folder is compared on the timer, a slice a tick.
  bool compareOnTimer = false;
  // The watch lost count: every note's files are compared once, after the
  // load when the notes are loading.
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
  // The ticks each waiting pair has been quiet.
  std::map<std::string, int> unsettled_;
  size_t compareAt_ = 0;
};

}  // namespace tavlo::store
