#pragma once
// The Win32 back end: real windows for the portable controls, the message
// loop, menus, message boxes, timers and help.
#include <windows.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/font.h"
#include "os/win32/unique_handle.h"
#include "ui/backend.h"
#include "ui/win32/win32_hints.h"

namespace tavlo::win32 {

class Win32Peer;

class Win32Backend : public ui::Backend {
 public:
  explicit Win32Backend(HINSTANCE instance);
  ~Win32Backend() override;

  HINSTANCE Instance() const { return instance_; }
  HWND ApplicationWindow() const { return appWindow_; }
  // The hints of every control, in one tip window for the whole program:
  // each tooltip window is a topmost window, and every window made later is
  // placed beneath all of them.
  Win32Hints& Hints() { return *hints_; }
  // Forgets a peer that goes: it is no longer the control whose hint waits
  // or shows. Nothing once the back end itself is going.
  void Forget(const Win32Peer& peer) {
    if (createdOnShow_ == &peer) createdOnShow_ = nullptr;
    if (hints_) hints_->Forget(peer);
  }
  // The system refused to make a window: told once, later, from the message
  // loop (not from inside the code that wanted the window).
  void WindowFailed(DWORD systemError);
  ui::Application* App() const { return app_; }
  // A font handle for this font, made once and kept for the run.
  HFONT FontHandle(const Font& font);
  // The window class for a top-level form, registered on first use.
  const wchar_t* FormClass(const std::string& formName);
  static COLORREF ToColorRef(TColor color);

  std::unique_ptr<ui::ControlPeer> CreatePeer(ui::Control& control) override;
  void RunMessageLoop() override;
  void Quit() override;
  void ProcessMessages() override;
  void RunModal(ui::Form& form) override;
  void Beep() override;
  int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void Popup(ui::PopupMenu& menu, int x, int y) override;
  void TimerChanged(ui::Timer& timer) override;
  void TimerDestroyed(ui::Timer& timer) override;
  ui::Point CursorPos() override;
  ui::Size ScreenSize() override;
  const std::vector<ui::Monitor>& Monitors() override;
  // The monitors or their work areas changed: read them again when next asked.
  void MonitorsChanged() { monitorsReadAt_.reset(); }
  void ShowHelp(const std::string& helpFile, int context) override;
  void HideApplicationWindow() override;
  void SetApplicationTitle(const std::string& title) override;
  std::uint32_t WindowHandle(const ui::Form& form) override;
  void BringToFront(ui::Form& form, bool activate) override;
  void SetTopmost(ui::Form& form, bool topmost) override;
  void SetForeground(ui::Form& form) override;
  void AcceptFiles(ui::Form& form, bool accept) override;
  ui::Size OuterSizeFor(const ui::Form& form, int clientWidth, int clientHeight) override;
  void AddTrayIcon(ui::Form& owner, unsigned callbackMessage, const std::string& tip) override;
  void RemoveTrayIcon() override;
  // The shell's broadcast after a restart of the taskbar.
  UINT TaskbarCreatedMessage() const { return taskbarCreated_; }
  // Another start of the program asks the main window to show itself.
  UINT ShowRequestMessage() const { return showRequest_; }
  void TaskbarCreated();
  bool RegisterHotKey(ui::Form& form, int id, ui::ShortCut key) override;
  void UnregisterHotKey(ui::Form& form, int id) override;
  std::string KeyName(int virtualKey) override;
  bool RunFontDialog(Font& font) override;
  bool RunColorDialog(std::int32_t& color) override;
  bool RunOpenDialog(std::string& fileName) override;

  // Window styles of a form, as its peer creates it.
  static DWORD FormStyleBits(const ui::Form& form);
  static DWORD FormExStyleBits(const ui::Form& form);
  // A form's window made just now to be shown is on top of the program's
  // windows already; the next BringToFront of that form has nothing to do,
  // unless a message or another window operation came in between.
  void CreatedOnShow(Win32Peer& peer) { createdOnShow_ = &peer; }

 private:
  static LRESULT CALLBACK AppWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // The program's icon (MAINICON) at this size; none when it has none.
  UniqueIcon LoadProgramIcon(int width, int height) const;
  // The icons windows and the tray show: large for Alt+Tab, small for
  // captions and the notification area.
  HICON LargeIcon() const;
  HICON SmallIcon() const;
  void OnTimer(UINT_PTR id);
  void AfterMessage();
  // The window menus and dialogs belong to: the innermost modal form, or the main window.
  HWND OwnerWindow() const;

  HINSTANCE instance_;
  // Kept for the whole run: the window classes and the tray icon use them.
  UniqueIcon largeIcon_, smallIcon_;
  Win32Peer* createdOnShow_ = nullptr;
  HWND appWindow_ = nullptr;
  std::unique_ptr<Win32Hints> hints_;
  ui::Application* app_ = nullptr;
  bool quit_ = false;
  bool comInitialized_ = false;
  std::vector<ui::Form*> modalForms_;  // innermost last
  std::map<std::string, std::wstring> formClasses_;
  std::vector<std::pair<Font, UniqueFont>> fonts_;
  std::map<UINT_PTR, ui::Timer*> timers_;
  UINT_PTR nextTimerId_ = 1;
  COLORREF customColors_[16] = {};
  UINT taskbarCreated_ = 0;
  UINT showRequest_ = 0;
  // The monitors as last read, and when (the tick count).
  std::vector<ui::Monitor> monitors_;
  std::optional<DWORD> monitorsReadAt_;
  bool trayIconAdded_ = false;
  NOTIFYICONDATAW trayIcon_{};
};

HWND WindowOf(const ui::Control& control);

}  // namespace tavlo::win32
