#pragma once
#include <functional>

namespace tavlo::ui {

class Application;

// A periodic tick on the user-interface thread. It keeps ticking inside modal
// dialogs and message boxes.
class Timer {
 public:
  explicit Timer(Application& app, unsigned intervalMs = 1000);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  std::function<void(Timer&)> OnTimer;

  void Tick() {
    if (enabled_ && OnTimer) OnTimer(*this);
  }

 private:
  Application& app_;
  unsigned interval_;
  bool enabled_ = false;
};

}  // namespace tavlo::ui
