#pragma once
// The files the user is to hear of: engines' copies and files without their
// pair, told in one message for all of them once the main window is shown,
// never while the notes load nor inside a follow of the folder, and never
// twice for a file as it is (its name, size and time, in this PC's
// knowledge). This is the state; the main window tells (pairs/pair_reconcile.cpp).
#include <memory>
#include <string>
#include <vector>

namespace tavlo::ui {
class Timer;
}

namespace tavlo::pairs {

struct FileToTell {
  std::string name;
  // What the program did with it, in the user's words.
  std::string what;
};

class FilesToTell {
 public:
  // The message waits this long after the last file was added: what comes
  // together is told together, and a copy that the PC which wrote it merges
  // (and removes) meanwhile is never told.
  static constexpr unsigned kDelayMs = 30000;

  // False when the name is already waiting to be told.
  bool Add(FileToTell file);
  bool Any() const { return !pending_.empty(); }
  std::vector<FileToTell> Take() { return std::move(pending_); }

  // Runs while something waits to be told.
  std::unique_ptr<ui::Timer> timer;
  // The main window has been shown: a message may come.
  bool windowShown = false;

 private:
  std::vector<FileToTell> pending_;
};

}  // namespace tavlo::pairs
