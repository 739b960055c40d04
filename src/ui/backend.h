#pragma once
// What a back end provides: peers for controls, the message loop, and every
// interaction that waits for the user. The Win32 back end drives real windows;
// the headless back end of the tests answers from a script.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/font.h"
#include "ui/monitors.h"
#include "ui/short_cut.h"
#include "ui/window_budget.h"

namespace tavlo::ui {

class Application;
class Control;
class ControlPeer;
class Form;
class PopupMenu;
class Timer;

struct Point {
  int x = 0, y = 0;
};
struct Size {
  int width = 0, height = 0;
};

// Message box flags and results, with the platform's values.
constexpr unsigned mbOK = 0x0;
constexpr unsigned mbYesNo = 0x4;
constexpr unsigned mbIconError = 0x10;
constexpr unsigned mbIconQuestion = 0x20;
constexpr unsigned mbIconWarning = 0x30;
constexpr unsigned mbIconInformation = 0x40;
// The box comes to the foreground, also when another program is in front.
constexpr unsigned mbSetForeground = 0x10000;
constexpr int idOK = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::unique_ptr<ControlPeer> CreatePeer(Control& control) = 0;

  // Runs until Quit; handles events and timer ticks.
  virtual void RunMessageLoop() = 0;
  virtual void Quit() = 0;
  // Handles every event already waiting, then returns.
  virtual void ProcessMessages() = 0;

  // Runs until the form has a modal result, with the program's other windows
  // taking no input; events and timer ticks go on.
  virtual void RunModal(Form& form) = 0;
  // The system's simple beep.
  virtual void Beep() = 0;

  virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // Shows the menu at screen coordinates and returns after the user chose or
  // dismissed it; the chosen item's OnClick has run by then.
  virtual void Popup(PopupMenu& menu, int x, int y) = 0;

  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;

  virtual Point CursorPos() = 0;
  // The whole primary screen, not the work area.
  virtual Size ScreenSize() = 0;
  // Every monitor of the desktop as it is now; none when the system tells none.
  // Valid until the next call: every note shown at start-up asks.
  virtual const std::vector<Monitor>& Monitors() = 0;

  virtual void ShowHelp(const std::string& helpFile, int context) = 0;
  // The application's own window carries the taskbar button; hiding it leaves
  // the program without one.
  virtual void HideApplicationWindow() = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;

  // The value by which other programs address the window: its window handle,
  // whose significant bits are the low 32.
  virtual std::uint32_t WindowHandle(const Form& form) = 0;

  // Top-level window operations that are actions rather than state.
  // Activating it also takes the keyboard focus from the active window.
  virtual void BringToFront(Form& form, bool activate) = 0;
  virtual void SetTopmost(Form& form, bool topmost) = 0;
  virtual void SetForeground(Form& form) = 0;
  virtual void AcceptFiles(Form& form, bool accept) = 0;
  // The outer size of a window whose client area has this size.
  virtual Size OuterSizeFor(const Form& form, int clientWidth, int clientHeight) = 0;

  // The common dialogs, modal; true when the user confirmed. The value goes in
  // as the dialog's start and comes out as the choice.
  // The notification-area icon of the program, owned by a form that receives
  // callbackMessage with the mouse message in lParam. The back end puts it back
  // when the taskbar is created anew (the shell restarted).
  virtual void AddTrayIcon(Form& owner, unsigned callbackMessage, const std::string& tip) = 0;
  virtual void RemoveTrayIcon() = 0;

  // A key that reaches form (Form::OnHotKey with id) from anywhere on the
  // desktop, whichever program has the keyboard, until it is unregistered or
  // the window goes. Held down, it comes once. False when the system refuses
  // it: another program holds that key.
  virtual bool RegisterHotKey(Form& form, int id, ShortCut key) = 0;
  virtual void UnregisterHotKey(Form& form, int id) = 0;
  // The name the keyboard's layout gives a key ("N", "F5", "Num 7").
  virtual std::string KeyName(int virtualKey) = 0;

  virtual bool RunFontDialog(Font& font) = 0;
  virtual bool RunColorDialog(std::int32_t& color) = 0;
  virtual bool RunOpenDialog(std::string& fileName) = 0;

  // The windows the program holds and the system's limit on them: each back
  // end counts what it makes.
  WindowBudget& Windows() { return windows_; }

 protected:
  WindowBudget windows_;
};

}  // namespace tavlo::ui
