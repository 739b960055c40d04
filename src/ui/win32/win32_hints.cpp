/*
 * Feeds pointer, button and timer events to the hint schedule and carries out on one tooltip
 * window what the schedule answers. Each event method gets a HintStep back and hands it to Apply,
 * which alone starts and stops the timer and the leave watch. The peer and window under the
 * pointer are kept beside the schedule's tool, because showing the tip and checking the pointer's
 * place both need them.
 */
#include "ui/win32/win32_hints.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "base/win32/text.h"
#include "ui/control.h"
#include "ui/win32/win32_peer.h"

namespace tavlo::win32 {

namespace {

// The platform's delays, as its tooltips take them from the double-click time.
int InitialDelay() { return static_cast<int>(GetDoubleClickTime()); }
int AutoPopDelay() { return static_cast<int>(GetDoubleClickTime()) * 10; }

// The owner window and the id 1 together identify the tool, so each message must carry the same
// pair. The text is only pointed to and must outlive the SendMessageW call.
TOOLINFOW TrackedTool(HWND owner, wchar_t* text) {
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = owner;
  ti.uId = 1;
  ti.lpszText = text;
  return ti;
}

bool WantsHint(const Win32Peer* peer) {
  return peer && peer->Control().ShowHint() && !peer->Control().Hint().empty();
}

}  // namespace

Win32Hints::Win32Hints(HINSTANCE instance, HWND timerWindow)
    : instance_(instance), timerWindow_(timerWindow), schedule_(InitialDelay(), AutoPopDelay()) {}

Win32Hints::~Win32Hints() {
  KillTimer(timerWindow_, kTimerId);
  // The tip is owned by timerWindow_ and is destroyed along with it, so the handle may already be
  // dead here.
  if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

HWND Win32Hints::Tip() {
  if (!tip_) {
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, timerWindow_, nullptr, instance_, nullptr);
    if (!tip_) return nullptr;
    // With a maximum width set, the tooltip breaks long text into lines.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
    wchar_t none[] = L"";
    TOOLINFOW ti = TrackedTool(timerWindow_, none);
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  return tip_;
}

void Win32Hints::Moved(Win32Peer* peer, HWND window, bool buttonHeld, bool ownWindow) {
  POINT at{};
  GetCursorPos(&at);
  const ui::Control* tool = WantsHint(peer) ? &peer->Control() : nullptr;
  ui::HintStep step = schedule_.Moved(tool, {at.x, at.y}, buttonHeld);
  // Taken over only if the schedule accepted the tool, and before Apply, whose ShowTip and leave
  // watch read these fields.
  if (tool && schedule_.Tool() == tool) {
    peer_ = peer;
    window_ = window;
    ownWindow_ = ownWindow;
  }
  Apply(step);
}

void Win32Hints::Left(HWND window) {
  if (window != watched_) return;
  // The system ends its watch with this message.
  watched_ = nullptr;
  // watched_ is already null, so Apply has no finished watch to cancel.
  if (peer_ && window == window_) Apply(schedule_.Left(&peer_->Control()));
}

void Win32Hints::Pressed() { Apply(schedule_.Pressed()); }

void Win32Hints::TimerFired() { Apply(schedule_.TimerFired(PointerOverTool())); }

bool Win32Hints::PointerOverTool() const {
  if (!peer_ || !window_ || !IsWindow(window_)) return false;
  POINT at{};
  GetCursorPos(&at);
  // Another window may cover the tool; the rectangle test alone would miss that.
  if (WindowFromPoint(at) != window_) return false;
  ScreenToClient(window_, &at);
  RECT tool = peer_->HintRect();
  return PtInRect(&tool, at) != FALSE;
}

void Win32Hints::HintChanged(Win32Peer& peer) {
  if (&peer != peer_ || !schedule_.Tool()) return;
  if (!WantsHint(&peer)) {
    Apply(schedule_.Left(&peer.Control()));
    return;
  }
  // A hint still waiting needs nothing: ShowTip reads the text when it runs.
  if (schedule_.Showing()) ShowTip();
}

void Win32Hints::Forget(const Win32Peer& peer) {
  if (&peer != peer_) return;
  if (schedule_.Tool()) Apply(schedule_.Left(&peer.Control()));
  peer_ = nullptr;
  window_ = nullptr;
}

void Win32Hints::ShowTip() {
  HWND tip = Tip();
  if (!tip || !peer_) return;
  std::wstring text = Widen(peer_->Control().Hint());
  TOOLINFOW ti = TrackedTool(timerWindow_, text.data());
  // The text goes in before the size is asked for, since the bubble is measured from it.
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  // Below the pointer, as the system places its tips, and inside the
  // monitor's work area.
  POINT at{};
  GetCursorPos(&at);
  int below = GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  DWORD size = static_cast<DWORD>(SendMessageW(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&ti)));
  int width = LOWORD(size), height = HIWORD(size);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  int x = at.x, y = at.y + below;
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // With a work area of 0 to 1920 and a tip 200 wide, x = 1850 becomes 1720. A tip wider than
    // the area starts at its left edge.
    x = std::max<int>(work.left, std::min<int>(x, work.right - width));
    if (y + height > work.bottom) y = at.y - height;
    y = std::max<int>(work.top, y);
  }
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

// The order matters: the old tip and watch end before new ones begin.
void Win32Hints::Apply(const ui::HintStep& step) {
  if (step.hide && tip_) {
    TOOLINFOW ti = TrackedTool(timerWindow_, nullptr);
    SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  }
  if (step.stopWatchingLeave && watched_) {
    // Under Wine the watch is a timer that runs until the pointer leaves.
    if (watchedOwn_) {
      TRACKMOUSEEVENT cancel{sizeof cancel, TME_LEAVE | TME_CANCEL, watched_, 0};
      TrackMouseEvent(&cancel);
    }
    // Forgotten even when not cancelled, so Left ignores a late message from that window.
    watched_ = nullptr;
  }
  switch (step.timer) {
    case ui::HintStep::Timer::Start:
      // Setting a timer with the same id replaces the running one, so the delay starts afresh.
      SetTimer(timerWindow_, kTimerId, static_cast<UINT>(step.timerMs), nullptr);
      break;
    case ui::HintStep::Timer::Stop:
      KillTimer(timerWindow_, kTimerId);
      break;
    case ui::HintStep::Timer::Keep:
      break;
  }
  if (step.show) ShowTip();
  if (step.watchLeave && window_) {
    // Asked only while the tip shows.
    TRACKMOUSEEVENT watch{sizeof watch, TME_LEAVE, window_, 0};
    if (TrackMouseEvent(&watch)) {
      watched_ = window_;
      // Kept apart from ownWindow_, which Moved may change to another window's before this watch
      // ends.
      watchedOwn_ = ownWindow_;
    }
  }
}

}  // namespace tavlo::win32
