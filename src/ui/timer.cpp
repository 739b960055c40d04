/*
 * Stores the timer's state and tells the back end only of real changes; an interval set while
 * disabled is just kept until the timer is enabled.
 */
#include "ui/timer.h"

#include "ui/application.h"

namespace tavlo::ui {

Timer::Timer(Application& app, unsigned intervalMs) : app_(app), interval_(intervalMs) {}

Timer::~Timer() { app_.GetBackend().TimerDestroyed(*this); }

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  app_.GetBackend().TimerChanged(*this);
}

void Timer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) app_.GetBackend().TimerChanged(*this);
}

}  // namespace tavlo::ui
