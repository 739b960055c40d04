#pragma once
// How many windows the program may still make. The system gives a program a
// fixed number of window objects (on Windows a quota per process, 10,000 by
// default; under Wine a table whose end is a crash, not a failed call), and
// a note needs one: a note beyond them must be refused before it is made,
// with its files left as they are, rather than be made without a window.
#include <string>

namespace tavlo::ui {

class WindowBudget {
 public:
  // Room kept for what comes and goes (menus, message boxes, dialogs, a
  // note's editor and link controls when they first show).
  static constexpr int kReserve = 500;

  // limit: the system's; 0 or less: none is known, every window is allowed.
  explicit WindowBudget(int limit = 0) : limit_(limit) {}

  int Limit() const { return limit_; }
  void SetLimit(int limit) { limit_ = limit; }
  // Windows the program holds or has promised (a form shown later).
  int InUse() const { return inUse_; }
  void Took(int windows = 1) { inUse_ += windows; }
  void Gave(int windows = 1) { inUse_ -= windows; }

  // True when `windows` more leave the reserve untouched.
  bool HasRoomFor(int windows) const {
    return limit_ <= 0 || inUse_ + windows <= limit_ - Reserve();
  }
  // The reserve, less for a small limit (a test's, or a system's set low).
  int Reserve() const { return limit_ / 4 < kReserve ? limit_ / 4 : kReserve; }

  // The message that tells the user a note was refused, naming the limit;
  // empty after the first time: it is told once in a run.
  std::string RefusalToTell();
  // The same for a window the system refused to make.
  std::string FailureToTell(unsigned long systemError);

 private:
  int limit_;
  int inUse_ = 0;
  bool refusalTold_ = false;
  bool failureTold_ = false;
};

}  // namespace tavlo::ui
