#pragma once
// The hints of the program's controls: one tip window for all of them, shown
// and taken away on the schedule of ui/hint_schedule.h. The tip tracks no
// control itself (it is placed and shown by hand), so it runs no timer of its
// own while the pointer rests on a control; the schedule's one timer is the
// application window's.
#include <windows.h>

#include "ui/hint_schedule.h"

namespace tavlo::win32 {

class Win32Peer;

class Win32Hints {
 public:
  // The application window's timer that the schedule uses.
  static constexpr UINT_PTR kTimerId = 0x7FFF0001;

  Win32Hints(HINSTANCE instance, HWND timerWindow);
  ~Win32Hints();
  Win32Hints(const Win32Hints&) = delete;
  Win32Hints& operator=(const Win32Hints&) = delete;

  // The pointer moved over `window`; `peer` is the control under it there
  // (null: none), whose hint is wanted if it has one. ownWindow: a window of
  // the program's own classes; a system control may watch the pointer's
  // leaving itself (a button's hot look), and its watch is never cancelled.
  void Moved(Win32Peer* peer, HWND window, bool buttonHeld, bool ownWindow);
  // WM_MOUSELEAVE of the window: asked for while a tip shows.
  void Left(HWND window);
  void Pressed();
  void TimerFired();
  // The control's hint changed, or the control goes.
  void HintChanged(Win32Peer& peer);
  void Forget(const Win32Peer& peer);

  // The tip window; none when no hint was shown yet.
  HWND TipIfMade() const { return tip_; }

 private:
  void Apply(const ui::HintStep& step);
  bool PointerOverTool() const;
  void ShowTip();
  HWND Tip();

  HINSTANCE instance_;
  HWND timerWindow_;
  HWND tip_ = nullptr;
  ui::HintSchedule schedule_;
  // The control of schedule_.Tool() and the window it lies in.
  Win32Peer* peer_ = nullptr;
  HWND window_ = nullptr;
  bool ownWindow_ = false;
  // The window whose leaving is watched, while a tip shows.
  HWND watched_ = nullptr;
  bool watchedOwn_ = false;
};

}  // namespace tavlo::win32
