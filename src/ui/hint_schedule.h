#pragma once
// When a control's hint shows and when it goes: after the pointer has rested
// on the control for a moment, for a few seconds, gone at once when the
// pointer leaves or presses a button. Decided here, without a window, so that
// a pointer at rest costs the program one timer to show the hint and one to
// take it away, and nothing at all once it has gone: the system's own tooltip
// checks the pointer about ten times a second for as long as it stays over a
// control, which wakes a resident program all day.
#include "ui/backend.h"

namespace tavlo::ui {

class Control;

// What the back end does after an event. The timer is the schedule's one
// timer: started (again) for timerMs, stopped, or left as it runs.
struct HintStep {
  enum class Timer { Keep, Start, Stop };
  Timer timer = Timer::Keep;
  int timerMs = 0;
  // The tip shows the hint of Showing(), near the pointer; or goes.
  bool show = false;
  bool hide = false;
  // While the tip shows, the back end asks to hear when the pointer leaves
  // the control's window, and stops asking when the tip goes.
  bool watchLeave = false;
  bool stopWatchingLeave = false;

  bool operator==(const HintStep&) const = default;
};

class HintSchedule {
 public:
  // The platform's delays: the rest before a hint shows, and how long it stays.
  HintSchedule(int initialMs, int autoPopMs) : initialMs_(initialMs), autoPopMs_(autoPopMs) {}

  // The pointer moved to `at` (screen coordinates) over `tool`, the control
  // whose hint would show there (null: none), with a mouse button held or not.
  // A move to the same point over the same control is the system's own
  // (a window appeared or went under the pointer) and changes nothing.
  HintStep Moved(const Control* tool, Point at, bool buttonHeld);
  // The timer ran out; stillOver: the pointer is still over the control
  // whose hint was waiting.
  HintStep TimerFired(bool stillOver);
  // The pointer left the window of the control, or the control goes.
  HintStep Left(const Control* tool);
  // A button was pressed: the hint goes, and comes back only after a move.
  HintStep Pressed();

  // The control whose hint is waiting or showing; null when none is.
  const Control* Tool() const { return state_ == State::Idle ? nullptr : tool_; }
  bool Showing() const { return state_ == State::Showing; }
  int InitialMs() const { return initialMs_; }

 private:
  // Done: the hint was shown or pressed away; the pointer is still on the
  // control, and nothing runs until it moves.
  enum class State { Idle, Waiting, Showing, Done };
  HintStep Wait(const Control* tool);
  HintStep GoTo(State state);

  int initialMs_, autoPopMs_;
  State state_ = State::Idle;
  const Control* tool_ = nullptr;
  Point at_{-1, -1};
};

}  // namespace tavlo::ui
