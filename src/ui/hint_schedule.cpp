#include "ui/hint_schedule.h"

namespace tavlo::ui {

HintStep HintSchedule::GoTo(State state) {
  // Leaving a state undoes what it runs: the tip and its watch, the timer.
  HintStep step;
  if (state_ == State::Showing && state != State::Showing) {
    step.hide = true;
    step.stopWatchingLeave = true;
  }
  if (state_ == State::Waiting || state_ == State::Showing) step.timer = HintStep::Timer::Stop;
  state_ = state;
  return step;
}

HintStep HintSchedule::Wait(const Control* tool) {
  HintStep step = GoTo(State::Waiting);
  tool_ = tool;
  // Every move starts the rest again: the hint shows where the pointer stays.
  step.timer = HintStep::Timer::Start;
  step.timerMs = initialMs_;
  return step;
}

HintStep HintSchedule::Moved(const Control* tool, Point at, bool buttonHeld) {
  bool samePoint = at.x == at_.x && at.y == at_.y && tool == Tool();
  at_ = at;
  if (buttonHeld) {
    // A drag: no hint until the pointer moves again with the buttons up.
    if (state_ == State::Idle) return {};
    return GoTo(State::Done);
  }
  if (!tool) return GoTo(State::Idle);
  if (samePoint) return {};
  if (state_ == State::Showing && tool == tool_) return {};
  return Wait(tool);
}

HintStep HintSchedule::TimerFired(bool stillOver) {
  switch (state_) {
    case State::Waiting: {
      if (!stillOver) return GoTo(State::Idle);
      state_ = State::Showing;
      HintStep step;
      step.show = true;
      step.watchLeave = true;
      step.timer = HintStep::Timer::Start;
      step.timerMs = autoPopMs_;
      return step;
    }
    case State::Showing:
      return GoTo(State::Done);
    case State::Idle:
    case State::Done:
      break;
  }
  HintStep step;
  step.timer = HintStep::Timer::Stop;
  return step;
}

HintStep HintSchedule::Left(const Control* tool) {
  if (state_ == State::Idle || tool != tool_) return {};
  at_ = {-1, -1};
  return GoTo(State::Idle);
}

HintStep HintSchedule::Pressed() {
  if (state_ == State::Idle) return {};
  return GoTo(State::Done);
}

}  // namespace tavlo::ui
