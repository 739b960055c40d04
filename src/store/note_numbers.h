#pragma once
// Which numbers new notes may take in this run: past a floor (every note
// file, when the notes were not loaded or other PCs make notes too), and
// never one that something else holds: a folder under a note's name, an
// unreadable note left in place, a note file that cannot be replaced.
#include <algorithm>
#include <set>
#include <string>

#include "base/convert.h"

namespace tavlo::store {

class NoteNumbers {
 public:
  // The highest number an open note holds, kept as notes take and give up
  // numbers; unknown after the holder of the highest gave it up, until the
  // caller, who knows the notes, says it again.
  void Took(int number) {
    if (highestKnown_ && number > highest_) highest_ = number;
  }
  void GaveUp(int number) {
    if (number > 0 && number >= highest_) highestKnown_ = false;
  }
  bool HighestKnown() const { return highestKnown_; }
  int Highest() const { return highest_; }
  void KnowHighest(int highest) {
    highest_ = highest;
    highestKnown_ = true;
  }

  // The smallest number a new note may take.
  int FirstFree() const { return firstFree_; }
  // New notes go past this number.
  void ReservePast(int highest) { firstFree_ = std::max(firstFree_, highest + 1); }

  // No note may take number in this run.
  void Block(int number) { blocked_.insert(number); }
  bool Blocked(int number) const { return blocked_.count(number) > 0; }

  // A note file the system keeps from being replaced (read-only): its note
  // keeps its number, and the file stays as it is. Names in any case.
  void MarkReadOnly(const std::string& name) { readOnly_.insert(UpperCase(name)); }
  bool ReadOnly(const std::string& name) const {
    return !readOnly_.empty() && readOnly_.count(UpperCase(name)) > 0;
  }

 private:
  int firstFree_ = 1;
  int highest_ = 0;
  bool highestKnown_ = true;
  std::set<int> blocked_;
  std::set<std::string> readOnly_;
};

}  // namespace tavlo::store
