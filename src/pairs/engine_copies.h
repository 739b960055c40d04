#pragma once
// The copies sync engines keep of a note's file that lost a clash, waiting
// to be merged into their note: by the number of the note they are a copy
// of, so that a copy is paired by its stem from what the program knows,
// never by listing the folder again. A copy waits while its note has not
// yet taken the file that won (the engine brings both together, in either
// order). The main window merges (pairs/engine_copies.cpp).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavlo::pairs {

class EngineCopies {
 public:
  void Waits(int number, const std::string& name) { waiting_[number].insert(name); }
  // A ".dat" copy of this PC's own note made on two PCs, waiting for the
  // other PC's ".da2" copy to split the pair.
  void SplitWaits(int number, const std::string& name) { splits_[number].insert(name); }
  std::vector<std::string> SplitsWaiting(int number) const {
    auto found = splits_.find(number);
    if (found == splits_.end()) return {};
    return {found->second.begin(), found->second.end()};
  }
  void Done(int number, const std::string& name) {
    if (auto split = splits_.find(number); split != splits_.end()) {
      split->second.erase(name);
      if (split->second.empty()) splits_.erase(split);
    }
    auto found = waiting_.find(number);
    if (found == waiting_.end()) return;
    found->second.erase(name);
    if (found->second.empty()) waiting_.erase(found);
  }
  std::vector<std::string> Of(int number) const {
    auto found = waiting_.find(number);
    if (found == waiting_.end()) return {};
    return {found->second.begin(), found->second.end()};
  }

 private:
  std::map<int, std::set<std::string>> waiting_, splits_;
};

}  // namespace tavlo::pairs
