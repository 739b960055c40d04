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
  void Done(int number, const std::string& name) {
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
  std::map<int, std::set<std::string>> waiting_;
};

}  // namespace tavlo::pairs
