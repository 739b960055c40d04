#pragma once
// The program folder's watch on the headless back end: the test says what
// changed, and the message reaches the main window as the watcher thread of
// the Win32 back end posts it.
#include <set>
#include <string>
#include <vector>

#include "os/services.h"
#include "support/headless_backend.h"

namespace tavlo::testing {

class HeadlessFolderWatch : public os::FolderWatch {
 public:
  explicit HeadlessFolderWatch(HeadlessBackend& backend) : backend_(backend) {}

  // False: the folder cannot be watched (a share that reports no changes).
  bool watchable = true;
  bool Watching() const { return watching_; }
  // Messages posted to the window so far.
  int posted = 0;

  // The system reports these names changed.
  void Report(const std::vector<std::string>& names);
  // The system lost count of the changes.
  void Overflow();

  bool Start(const std::string& dir, std::uint32_t window, unsigned message) override;
  os::FolderChanges Take() override;
  void Stop() override { watching_ = false; }

 private:
  void Post();
  HeadlessBackend& backend_;
  bool watching_ = false;
  bool pending_ = false;
  std::uint32_t window_ = 0;
  unsigned message_ = 0;
  std::set<std::string> names_;
  bool overflow_ = false;
};

// The kind of the program folder on the headless back end, as the test says.
class HeadlessFolderKind : public os::FolderKind {
 public:
  // True: the folder is one that other computers write too.
  bool shared = false;
  bool IsShared(const std::string&) override { return shared; }
};

}  // namespace tavlo::testing
