#include "ui/win32/win32_backend.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <utility>

#include "base/convert.h"
#include "os/win32/win32_services.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/help_file.h"
#include "ui/menu.h"
#include "ui/timer.h"
#include "base/win32/text.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

constexpr wchar_t kAppClass[] = L"TApplication";
// Posted to the application window to wake the loop for a quit.
constexpr UINT kWakeMessage = WM_APP + 1;
// Posted to it when a window could not be made, with the system's error.
constexpr UINT kWindowFailedMessage = WM_APP + 2;

// The system's limit on the window objects of one process: Windows' quota
// (USERProcessHandleQuota, 10,000 unless an administrator changed it). Wine
// keeps no such quota, but its table of window handles ends a program that
// fills it; the same limit keeps it far from there.
int UserObjectQuota() {
  constexpr int kDefaultQuota = 10000;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows",
                   L"USERProcessHandleQuota", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS ||
      value == 0)
    return kDefaultQuota;
  return static_cast<int>(value);
}

// AppWindowProc is a plain callback with no object of its own and reaches the backend through this
// pointer. It holds one backend at a time: the constructor sets it and the destructor clears it.
Win32Backend* g_backend = nullptr;

// The height goes over unchanged: in a LOGFONT a negative value is the character height and a
// positive one the cell height. A LOGFONT has no colour, so RunFontDialog carries that separately.
LOGFONTW ToLogFont(const Font& font) {
  LOGFONTW lf{};
  lf.lfHeight = font.Height;
  lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
  lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(font.Charset);
  lf.lfPitchAndFamily = font.Pitch == FontPitch::Fixed      ? FIXED_PITCH
                        : font.Pitch == FontPitch::Variable ? VARIABLE_PITCH
                                                            : DEFAULT_PITCH;
  CopyWhole(lf.lfFaceName, LF_FACESIZE, Widen(font.Name));
  return lf;
}

// One list serves the whole menu tree, so command ids stay unique across submenus. The pointers
// are not owned; the items must live until Popup has run the chosen one.
struct MenuBuild {
  std::vector<ui::MenuItem*> items;  // command id - 1 → item
};

// Calls itself for submenus and hands out ids in the order the commands are met. For Open, a
// submenu with A and B, then Quit, the ids are 1, 2, 3 and 4; the submenu's own entry and
// separators take none.
UniqueMenu BuildMenu(ui::MenuItem& parent, MenuBuild& build) {
  UniqueMenu menu(CreatePopupMenu());
  for (const auto& owned : parent.Items()) {
    ui::MenuItem& item = *owned;
    if (!item.Visible) continue;
    if (item.IsSeparator()) {
      AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // Kept in a variable because dwTypeData wants a writable pointer that stays valid until the
    // item is inserted.
    std::wstring caption = Widen(item.Caption);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_ID;
    info.fType = MFT_STRING | (item.RadioItem ? MFT_RADIOCHECK : 0);
    info.fState = (item.Checked() ? MFS_CHECKED : 0) | (item.Enabled ? 0 : MFS_DISABLED);
    info.dwTypeData = caption.data();
    UniqueMenu submenu;
    // The named item opens as a submenu even when it has no entries; any other item without
    // entries becomes a command.
    if (item.Count() > 0 || item.Name() == "mnu3Visible") {
      submenu = BuildMenu(item, build);
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = submenu.get();
      info.wID = 0;
    } else {
      build.items.push_back(&item);
      info.wID = static_cast<UINT>(build.items.size());
    }
    // Once inserted, a submenu is destroyed with its menu.
    if (InsertMenuItemW(menu.get(), GetMenuItemCount(menu.get()), TRUE, &info) && submenu)
      (void)submenu.release();
  }
  return menu;
}

}  // namespace

Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance) {
  g_backend = this;
  // A single-threaded apartment for the user-interface thread: the shell's
  // calls expect one, and the objects handed to screen readers are served
  // through it.
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  // The icon's own image of each size the system shows it in, rather than
  // the 32-pixel one scaled (LoadIcon), which is blurred at 16 pixels.
  largeIcon_ = LoadProgramIcon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  smallIcon_ = LoadProgramIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Backend::AppWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LargeIcon();
  wc.hIconSm = SmallIcon();
  wc.lpszClassName = kAppClass;
  RegisterClassExW(&wc);
  // The application's own window: never shown, it owns every form, so forms
  // have no taskbar buttons, and it carries the timers.
  appWindow_ = CreateWindowExW(0, kAppClass, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0,
                               nullptr, nullptr, instance, nullptr);
  hints_ = std::make_unique<Win32Hints>(instance, appWindow_);
  windows_.SetLimit(UserObjectQuota());
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  showRequest_ = RegisterWindowMessageW(kShowMainWindowMessage);
}

void Win32Backend::WindowFailed(DWORD systemError) {
  PostMessageW(appWindow_, kWindowFailedMessage, systemError, 0);
}

Win32Backend::~Win32Backend() {
  hints_.reset();
  RemoveTrayIcon();
  for (auto& [id, timer] : timers_) KillTimer(appWindow_, id);
  if (appWindow_) DestroyWindow(appWindow_);
  if (comInitialized_) CoUninitialize();
  g_backend = nullptr;
}

// Loaded without LR_SHARED, so the icon is the program's own to destroy. When the resource is
// missing the result is empty, and LargeIcon or SmallIcon falls back to the system's icon.
UniqueIcon Win32Backend::LoadProgramIcon(int width, int height) const {
  return UniqueIcon(
      static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON, width, height, 0)));
}

HICON Win32Backend::LargeIcon() const {
  // The system's own when the executable has none: it is shared, never destroyed.
  return largeIcon_ ? largeIcon_.get() : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

HICON Win32Backend::SmallIcon() const {
  return smallIcon_ ? smallIcon_.get() : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

// A high byte of 0x80 marks a system colour with its index in the low byte: 0x8000000F asks for
// index 15. With a high byte of zero the value is already a COLORREF, so 0x000000FF is pure red.
COLORREF Win32Backend::ToColorRef(TColor color) {
  auto bits = static_cast<std::uint32_t>(color);
  if ((bits & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(bits & 0xFF));
  if ((bits & 0xFF000000u) != 0) return GetSysColor(COLOR_WINDOW);  // clNone, clDefault
  return bits & 0x00FFFFFFu;
}

// The handle belongs to the cache and callers must not delete it. A growing vector moves the
// owning entries but not the GDI fonts, so handles given out earlier stay valid.
HFONT Win32Backend::FontHandle(const Font& font) {
  for (auto& [known, handle] : fonts_)
    if (known == font) return handle.get();
  LOGFONTW lf = ToLogFont(font);
  return fonts_.emplace_back(font, UniqueFont(CreateFontIndirectW(&lf))).second.get();
}

const wchar_t* Win32Backend::FormClass(const std::string& formName) {
  auto it = formClasses_.find(formName);
  if (it != formClasses_.end()) return it->second.c_str();
  std::wstring name = L"T" + Widen(formName);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &FormProc;
  wc.hInstance = instance_;
  wc.hIcon = LargeIcon();
  wc.hIconSm = SmallIcon();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = name.c_str();
  RegisterClassExW(&wc);
  return formClasses_.emplace(formName, name).first->second.c_str();
}

// OuterSizeFor works out the frame from these same bits. A frame style added only where the window
// is created would make forms come out with the wrong client size.
DWORD Win32Backend::FormStyleBits(const ui::Form& form) {
  const ui::FormStyle& s = form.Style();
  DWORD style = WS_CLIPCHILDREN;
  switch (s.border) {
    case ui::BorderStyle::None:
      style |= WS_POPUP;
      break;
    case ui::BorderStyle::Single:
      style |= WS_CAPTION;
      break;
    case ui::BorderStyle::Dialog:
      style |= WS_CAPTION | DS_MODALFRAME;
      break;
  }
  if (s.sizingFrame) style |= WS_THICKFRAME;
  if (s.systemMenu) style |= WS_SYSMENU;
  if (s.minimizeBox) style |= WS_MINIMIZEBOX;
  return style;
}

DWORD Win32Backend::FormExStyleBits(const ui::Form& form) {
  return form.Style().border == ui::BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
}

std::unique_ptr<ui::ControlPeer> Win32Backend::CreatePeer(ui::Control& control) {
  app_ = &control.App();
  return MakePeer(*this, control);
}

// Runs when the dispatch has returned, so an object released by the handler of that message is not
// destroyed under it. The mark for a freshly shown form is dropped too, since the message may have
// changed the order of the windows.
void Win32Backend::AfterMessage() {
  createdOnShow_ = nullptr;
  if (app_) app_->DestroyReleased();
}

void Win32Backend::RunMessageLoop() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. The flag is tested
  // before waiting, so Quit has to post a message to get a sleeping loop this far.
  while (!quit_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    AfterMessage();
  }
}

HWND Win32Backend::OwnerWindow() const {
  if (!modalForms_.empty()) return WindowOf(*modalForms_.back());
  return app_ && app_->MainForm() ? WindowOf(*app_->MainForm()) : appWindow_;
}

// Returns once the form has a modal result, the program quits or the queue fails; it neither shows
// nor hides the form. Calls may nest: with a second dialog open over a first, only the first is in
// the inner list, so closing the second leaves the main window disabled until the first closes
// too.
void Win32Backend::RunModal(ui::Form& form) {
  HWND dialog = WindowOf(form);
  // Every other window of the program that takes input now waits for the form.
  struct Disabling {
    HWND dialog;
    std::vector<HWND> windows;
  } disabling{dialog, {}};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* d = reinterpret_cast<Disabling*>(param);
        if (hwnd != d->dialog && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
          EnableWindow(hwnd, FALSE);
          d->windows.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabling));
  modalForms_.push_back(&form);
  if (dialog) SetForegroundWindow(dialog);
  MSG msg;
  while (form.ModalResult() == ui::mrNone && !quit_) {
    int got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // This loop has swallowed the WM_QUIT, so it is posted again with its exit code for the loop
      // outside to end as well. An error is not passed on.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    AfterMessage();
  }
  modalForms_.pop_back();
  // Enabled again before the form hides, so that the activation goes back to
  // the program's window and not to another program.
  for (HWND hwnd : disabling.windows)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

void Win32Backend::Beep() { MessageBeep(0xFFFFFFFF); }

// The flag ends the main loop and any modal loop inside it, but a loop waiting in GetMessageW
// would not look at it. The posted message has no handler; its arrival is enough.
void Win32Backend::Quit() {
  quit_ = true;
  PostMessageW(appWindow_, kWakeMessage, 0, 0);
}

// Handles what is waiting and returns without blocking. Released objects are left for a later
// AfterMessage, because the caller is still running and may be using one of them.
void Win32Backend::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    createdOnShow_ = nullptr;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int Win32Backend::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  HWND owner = GetActiveWindow();
  return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

void Win32Backend::Popup(ui::PopupMenu& menu, int x, int y) {
  // Runs before the menu is built, so that changes the handler makes to the items show up this
  // time.
  if (menu.OnPopup) menu.OnPopup(menu);
  MenuBuild build;
  UINT id = 0;
  {
    UniqueMenu handle = BuildMenu(menu, build);
    HWND owner = OwnerWindow();
    // The owner must be in front, or the menu does not close when the user
    // clicks elsewhere.
    SetForegroundWindow(owner);
    id = static_cast<UINT>(TrackPopupMenu(
        handle.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr));
    // A menu opened from a tray icon needs a harmless message to its owner afterwards, or the next
    // one may close as soon as it appears.
    PostMessageW(owner, WM_NULL, 0, 0);
  }  // the menu is gone before its command runs
  // TPM_RETURNCMD gives 0 when the menu is dismissed, which is why ids start at 1; id 3 picks
  // items[2].
  if (id > 0 && id <= build.items.size()) {
    ui::MenuItem* item = build.items[id - 1];
    if (app_)
      app_->Guard([item] { item->Click(); });
    else
      item->Click();
  }
}

// A changed timer starts over under a new id, and ids are not reused. A WM_TIMER still queued
// under the old id then finds no entry in OnTimer and is ignored, since KillTimer does not take it
// out of the queue.
void Win32Backend::TimerChanged(ui::Timer& timer) {
  TimerDestroyed(timer);
  if (!timer.Enabled()) return;
  UINT_PTR id = nextTimerId_++;
  timers_[id] = &timer;
  SetTimer(appWindow_, id, timer.Interval(), nullptr);
}

// Has to run before the timer object goes away, as the map holds a plain pointer to it. A timer
// that is not running has no entry and nothing happens.
void Win32Backend::TimerDestroyed(ui::Timer& timer) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second == &timer) {
      KillTimer(appWindow_, it->first);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void Win32Backend::OnTimer(UINT_PTR id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Taken out of the map first: a tick may change or destroy timers, which erases entries and
  // would leave the iterator dangling.
  ui::Timer* timer = it->second;
  if (app_)
    app_->Guard([timer] { timer->Tick(); });
  else
    timer->Tick();
}

LRESULT CALLBACK Win32Backend::AppWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && g_backend) {
    if (wp == Win32Hints::kTimerId)
      g_backend->hints_->TimerFired();
    else
      g_backend->OnTimer(wp);
    return 0;
  }
  if (msg == kWindowFailedMessage && g_backend) {
    std::string told = g_backend->windows_.FailureToTell(static_cast<unsigned long>(wp));
    if (!told.empty())
      MessageBoxW(nullptr, Widen(told).c_str(), WindowText(hwnd).c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

ui::Point Win32Backend::CursorPos() {
  POINT pt{};
  GetCursorPos(&pt);
  return {pt.x, pt.y};
}

ui::Size Win32Backend::ScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The reference is to the backend's own list, whose contents are replaced at a later reading; a
// caller that keeps monitors longer must copy them.
const std::vector<ui::Monitor>& Win32Backend::Monitors() {
  // Asking the system costs a millisecond or more under Wine, and every note
  // shown at start-up asks: the answer is kept for a second, and forgotten at
  // once when the system says the monitors or their work areas changed.
  constexpr DWORD kKeptMs = 1000;
  DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: read at 0xFFFFFF9C and asked at
  // 0x64, the age is 200 ms.
  if (monitorsReadAt_ && now - *monitorsReadAt_ < kKeptMs) return monitors_;
  std::vector<ui::Monitor> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM param) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        // A monitor that cannot be queried is left out and the enumeration goes on.
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        const RECT& b = info.rcMonitor;
        const RECT& w = info.rcWork;
        ui::Monitor found{{b.left, b.top, b.right, b.bottom}, {w.left, w.top, w.right, w.bottom}};
        auto& list = *reinterpret_cast<std::vector<ui::Monitor>*>(param);
        // The primary monitor first: it wins among monitors equally near.
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          list.insert(list.begin(), found);
        else
          list.push_back(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  monitors_ = std::move(monitors);
  monitorsReadAt_ = now;
  return monitors_;
}

void Win32Backend::ShowHelp(const std::string& helpFile, int context) {
  // A bare name is looked for beside the executable.
  std::string folder = ExtractFilePath(ExecutablePath());
  Win32FileSystem files;
  ui::HelpTarget target = ui::ChooseHelpTarget(
      helpFile, [&](const std::string& name) { return files.Exists(folder + name); });
  std::wstring path = Widen(folder + target.file);
  HWND owner = app_ && app_->MainForm() ? WindowOf(*app_->MainForm()) : appWindow_;
  // A guide is opened by whatever program the system has for such files, and the context number
  // plays no part; only WinHelp receives it.
  if (target.kind == ui::HelpTarget::Guide) {
    ShellExecuteW(owner, L"open", path.c_str(), nullptr, Widen(folder).c_str(), SW_SHOWNORMAL);
    return;
  }
  WinHelpW(owner, path.c_str(), HELP_CONTEXT, static_cast<ULONG_PTR>(context));
}

void Win32Backend::HideApplicationWindow() { ShowWindow(appWindow_, SW_HIDE); }

void Win32Backend::SetApplicationTitle(const std::string& title) {
  SetWindowTextW(appWindow_, Widen(title).c_str());
}

std::uint32_t Win32Backend::WindowHandle(const ui::Form& form) {
  // Window handles are 32-bit values shared between 32-bit and 64-bit
  // programs; the upper half of a 64-bit HWND is the sign extension.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(WindowOf(form)));
}

void Win32Backend::BringToFront(ui::Form& form, bool activate) {
  // A window made and shown just now is on top already.
  bool onTop = createdOnShow_ && createdOnShow_ == form.Peer();
  // The mark serves for one call; a second call moves the window as usual.
  createdOnShow_ = nullptr;
  if (onTop) return;
  SetWindowPos(WindowOf(form), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE));
}

// Making a form topmost also activates it; taking that away leaves the activation where it is.
void Win32Backend::SetTopmost(ui::Form& form, bool topmost) {
  createdOnShow_ = nullptr;
  SetWindowPos(WindowOf(form), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | (topmost ? 0 : SWP_NOACTIVATE));
}

void Win32Backend::SetForeground(ui::Form& form) {
  createdOnShow_ = nullptr;
  SetForegroundWindow(WindowOf(form));
}

bool Win32Backend::RegisterHotKey(ui::Form& form, int id, ui::ShortCut key) {
  UINT modifiers = MOD_NOREPEAT;
  if (key.modifiers & ui::ShortCut::kShift) modifiers |= MOD_SHIFT;
  if (key.modifiers & ui::ShortCut::kCtrl) modifiers |= MOD_CONTROL;
  if (key.modifiers & ui::ShortCut::kAlt) modifiers |= MOD_ALT;
  return ::RegisterHotKey(WindowOf(form), id, modifiers, key.key) != FALSE;
}

void Win32Backend::UnregisterHotKey(ui::Form& form, int id) {
  ::UnregisterHotKey(WindowOf(form), id);
}

std::string Win32Backend::KeyName(int virtualKey) {
  UINT scan = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
  LONG lParam = static_cast<LONG>(scan << 16);
  switch (virtualKey) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
    case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
    case VK_NUMLOCK:
      lParam |= 1 << 24;  // the extended key, not its twin on the number pad
      break;
    default:
      break;
  }
  wchar_t name[64] = {};
  if (scan != 0 && GetKeyNameTextW(lParam, name, 64) > 0) return Narrow(name);
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::string(1, static_cast<char>(virtualKey));
  return "キー " + std::to_string(virtualKey);
}

void Win32Backend::AcceptFiles(ui::Form& form, bool accept) {
  DragAcceptFiles(WindowOf(form), accept ? TRUE : FALSE);
}

// The frame grows the rectangle outwards from zero, so left and top turn negative. With borders of
// 8 and a caption side of 31, a 200 by 100 client area becomes -8, -31, 208, 108, which is 216 by
// 139.
ui::Size Win32Backend::OuterSizeFor(const ui::Form& form, int clientWidth, int clientHeight) {
  RECT r{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, FormStyleBits(form), FALSE, FormExStyleBits(form));
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace tavlo::win32

namespace tavlo::win32 {

namespace {
// The window the common dialogs belong to: the active one, or the main window.
HWND DialogOwner(ui::Application* app, HWND fallback) {
  if (HWND active = GetActiveWindow()) return active;
  return app && app->MainForm() ? WindowOf(*app->MainForm()) : fallback;
}
}  // namespace

bool Win32Backend::RunFontDialog(Font& font) {
  LOGFONTW lf = ToLogFont(font);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = DialogOwner(app_, appWindow_);
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  // The dialog works with plain colours, so a system colour is resolved here and comes back as a
  // fixed one after OK. On cancel the font is left untouched.
  cf.rgbColors = ToColorRef(font.Color);
  if (!ChooseFontW(&cf)) return false;
  font.Name = Narrow(lf.lfFaceName);
  font.Height = lf.lfHeight;
  font.Charset = lf.lfCharSet;
  font.Color = static_cast<TColor>(cf.rgbColors);
  // Weights of 700 and up count as bold; a semibold 600 is stored as not bold.
  font.Style = static_cast<std::uint8_t>((lf.lfWeight >= FW_BOLD ? fsBold : 0) |
                                         (lf.lfItalic ? fsItalic : 0) |
                                         (lf.lfUnderline ? fsUnderline : 0) |
                                         (lf.lfStrikeOut ? fsStrikeOut : 0));
  return true;
}

bool Win32Backend::RunOpenDialog(std::string& fileName) {
  // Long paths are taken whole.
  std::wstring buffer(32768, L'\0');
  std::wstring initial = Widen(fileName);
  // A name of up to 32767 units fits with its terminating zero; a longer one is dropped and the
  // dialog starts with an empty field.
  if (initial.size() < buffer.size()) std::copy(initial.begin(), initial.end(), buffer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = DialogOwner(app_, appWindow_);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&ofn)) return false;
  // c_str() ends the text at its first zero; the buffer itself would bring all its padding along.
  fileName = Narrow(buffer.c_str());
  return true;
}

bool Win32Backend::RunColorDialog(std::int32_t& color) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = DialogOwner(app_, appWindow_);
  cc.rgbResult = ToColorRef(color);
  // The dialog reads and writes this array, so custom colours last from one opening to the next.
  cc.lpCustColors = customColors_;
  cc.Flags = CC_RGBINIT;
  if (!ChooseColorW(&cc)) return false;
  color = static_cast<std::int32_t>(cc.rgbResult);
  return true;
}

}  // namespace tavlo::win32

namespace tavlo::win32 {

void Win32Backend::AddTrayIcon(ui::Form& owner, unsigned callbackMessage, const std::string& tip) {
  // Kept as a member because the shell knows the icon by its window and id: RemoveTrayIcon and
  // TaskbarCreated send the same data again.
  trayIcon_ = NOTIFYICONDATAW{};
  // This size selects the first layout of the structure, whose tip holds 64 units with its zero.
  // The declared szTip may be longer, hence the explicit 64 below.
  trayIcon_.cbSize = NOTIFYICONDATAW_V1_SIZE;
  trayIcon_.hWnd = WindowOf(owner);
  trayIcon_.uID = 1;
  trayIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIcon_.uCallbackMessage = callbackMessage;
  trayIcon_.hIcon = SmallIcon();
  CopyWhole(trayIcon_.szTip, 64, Widen(tip));
  // A refused icon is not an error: the program goes on, and a taskbar created
  // later still gets the icon.
  Shell_NotifyIconW(NIM_ADD, &trayIcon_);
  trayIconAdded_ = true;
}

// Does nothing without an icon, so the destructor can call it whether or not the program already
// has.
void Win32Backend::RemoveTrayIcon() {
  if (!trayIconAdded_) return;
  Shell_NotifyIconW(NIM_DELETE, &trayIcon_);
  trayIconAdded_ = false;
}

void Win32Backend::TaskbarCreated() {
  // Without this, a hidden main window would be out of reach after the shell restarts.
  if (trayIconAdded_) Shell_NotifyIconW(NIM_ADD, &trayIcon_);
}

}  // namespace tavlo::win32
