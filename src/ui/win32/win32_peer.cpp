#include "ui/win32/win32_peer.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/accessible_name.h"
#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"

namespace tavlo::win32 {

namespace {

constexpr wchar_t kLabelClass[] = L"TLabel";

ui::Form* FormOf(ui::Control& control) {
  ui::Control* c = &control;
  while (c->Parent()) c = c->Parent();
  return c->Kind() == ui::ControlKind::Form ? static_cast<ui::Form*>(c) : nullptr;
}

Win32Peer* PeerOf(const ui::Control& control) { return static_cast<Win32Peer*>(control.Peer()); }

// Siblings overlap as the controls are listed: a later one lies above an
// earlier one, whichever window was made first. A new window goes just below
// the window of the first later sibling that has one, or on top of all.
void StackAmongSiblings(const ui::Control& control, HWND hwnd) {
  HWND insertAfter = HWND_TOP;
  const std::vector<ui::Control*>& siblings = control.Parent()->Children();
  auto it = std::find(siblings.begin(), siblings.end(), &control);
  if (it == siblings.end()) return;
  for (++it; it != siblings.end(); ++it) {
    auto* peer = PeerOf(**it);
    HWND later = peer ? peer->Handle() : nullptr;
    if (later && GetParent(later) == GetParent(hwnd)) {
      insertAfter = later;
      break;
    }
  }
  // Placed after insertAfter in the order: beneath it.
  SetWindowPos(hwnd, insertAfter, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

}  // namespace

std::wstring WindowText(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

Win32Peer* Win32Peer::FromHandle(HWND hwnd) {
  return reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HWND WindowOf(const ui::Control& control) {
  auto* peer = PeerOf(control);
  return peer ? peer->EnsureWindow() : nullptr;
}

const wchar_t* Win32Peer::LabelClass(HINSTANCE instance) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &Win32Peer::LabelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kLabelClass;
    RegisterClassExW(&wc);
    registered = true;
  }
  return kLabelClass;
}

Win32Peer::Win32Peer(Win32Backend& backend, ui::Control& control)
    : backend_(backend), control_(control) {}

void Win32Peer::Start() {
  // Windows are made when they are needed, from the control's state at that
  // moment. A form's window when it is first shown or first named (its
  // handle, the tray icon's owner): a note then appears in one step at its
  // place, and a note kept hidden on another layer costs no window. A control
  // inside a form when it is visible in a visible form: a note's link icon,
  // splitter and editor stay hidden for most notes. Thousands of notes start
  // faster that way and stay far below the system's limit of window objects
  // per program.
  if (WantsWindow()) CreateControlWindow();
}

bool Win32Peer::WantsWindow() const {
  if (!control_.Visible() || !control_.Parent()) return false;
  ui::Form* form = FormOf(control_);
  auto* formPeer = form ? PeerOf(*form) : nullptr;
  auto* parentPeer = PeerOf(*control_.Parent());
  return formPeer && formPeer->hwnd_ && parentPeer && parentPeer->hwnd_ &&
         IsWindowVisible(formPeer->hwnd_);
}

void Win32Peer::CreateChildWindows() {
  for (ui::Control* child : control_.Children()) {
    auto* peer = PeerOf(*child);
    if (!peer) continue;
    if (peer->PaintsOnParent()) continue;  // painted by this window
    if (peer->hwnd_)
      peer->CreateChildWindows();  // a container made earlier, such as a dialog's box
    else if (child->Visible())
      peer->CreateControlWindow();  // makes its own children's windows
  }
}

HWND Win32Peer::MakeChildWindow(DWORD exStyle, const wchar_t* windowClass, const wchar_t* text,
                                DWORD style, POINT offset) {
  return CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_CLIPSIBLINGS | style,
                         control_.Left() - offset.x, control_.Top() - offset.y,
                         DrawnWidth(control_), DrawnHeight(control_), WindowOf(*control_.Parent()),
                         nullptr, backend_.Instance(), nullptr);
}

HWND DialogControlPeer::MakeDialogWindow(DWORD exStyle, const wchar_t* windowClass, DWORD style) {
  Win32Peer* parent = PeerOf(*control_.Parent());
  return MakeChildWindow(exStyle, windowClass, Widen(control_.Caption()).c_str(), style,
                         parent ? parent->ChildOffset() : POINT{0, 0});
}

void Win32Peer::CreateControlWindow() {
  hwnd_ = MakeWindow();
  if (!hwnd_) {
    // Past the system's limit, or out of its memory: the user hears of it,
    // rather than meet a note without a window.
    backend_.WindowFailed(GetLastError());
    return;
  }
  if (!counted_) {
    backend_.Windows().Took();
    counted_ = true;
  }
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Created();
}

void Win32Peer::Created() {
  if (control_.Parent()) StackAmongSiblings(control_, hwnd_);
  UpdatePicture();
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.FontHandle(control_.Font())),
               FALSE);
  if (control_.Visible() && !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE))
    ShowWindow(hwnd_, SW_SHOWNA);
  EnableWindow(hwnd_, control_.Enabled());
  CreateChildWindows();
}

Win32Peer::~Win32Peer() {
  backend_.Forget(*this);
  if (counted_) backend_.Windows().Gave();
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

RECT Win32Peer::HintRect() const {
  RECT r{};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r;
}

void Win32Peer::Changed(ui::Change what) {
  if (!hwnd_) {
    if (what == ui::Change::Visible && WantsWindow()) CreateControlWindow();
    return;
  }
  if (control_.Parent())
    if (Win32Peer* parent = PeerOf(*control_.Parent()); parent && parent->ChildChanged(*this, what))
      return;
  Show(what);
}

void Win32Peer::Place() {
  SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), DrawnWidth(control_),
               DrawnHeight(control_), SWP_NOZORDER | SWP_NOACTIVATE);
  Moved();
}

void Win32Peer::Show(ui::Change what) {
  switch (what) {
    case ui::Change::Bounds:
      Place();
      break;
    case ui::Change::Visible:
      ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case ui::Change::Text:
      if (std::wstring text = Widen(control_.Caption()); WindowText(hwnd_) != text)
        SetWindowTextW(hwnd_, text.c_str());
      break;
    case ui::Change::Selection:
      break;
    case ui::Change::Appearance:
      UpdatePicture();
      SendMessageW(hwnd_, WM_SETFONT,
                   reinterpret_cast<WPARAM>(backend_.FontHandle(control_.Font())), FALSE);
      InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    case ui::Change::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case ui::Change::Hint:
      backend_.Hints().HintChanged(*this);
      break;
    case ui::Change::Focus:
      SetFocus(hwnd_);
      break;
  }
}

bool Win32Peer::ShowContextMenu(LPARAM lp) {
  for (ui::Control* c = &control_; c; c = c->Parent()) {
    if (ui::PopupMenu* menu = c->PopupMenu()) {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);  // from the keyboard
      ui::Application::NestedLoop nested(control_.App());
      backend_.Popup(*menu, pt.x, pt.y);
      return true;
    }
  }
  return false;
}

bool Win32Peer::RouteMouse(HWND window, POINT origin, UINT msg, WPARAM wp, LPARAM lp) {
  int x = GET_X_LPARAM(lp) - origin.x, y = GET_Y_LPARAM(lp) - origin.y;
  constexpr WPARAM kButtons = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      backend_.Hints().Pressed();
      // Moves and the release keep coming here while the button is held, also
      // outside the window.
      SetCapture(window);
      ui::MouseButton b = msg == WM_LBUTTONDOWN   ? ui::MouseButton::Left
                          : msg == WM_MBUTTONDOWN ? ui::MouseButton::Middle
                                                  : ui::MouseButton::Right;
      control_.NotifyMouseDown(b, x, y);
      return true;
    }
    case WM_MOUSEMOVE:
      backend_.Hints().Moved(this, window, (wp & kButtons) != 0, true);
      control_.NotifyMouseMove(x, y);
      return true;
    case WM_MOUSELEAVE:
      backend_.Hints().Left(window);
      return true;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      if (GetCapture() == window) ReleaseCapture();
      ui::MouseButton b = msg == WM_LBUTTONUP   ? ui::MouseButton::Left
                          : msg == WM_MBUTTONUP ? ui::MouseButton::Middle
                                                : ui::MouseButton::Right;
      control_.NotifyMouseUp(b, x, y);
      return msg != WM_RBUTTONUP;  // the right release goes on to make WM_CONTEXTMENU
    }
    case WM_LBUTTONDBLCLK:
      backend_.Hints().Pressed();
      // The second press of a double-click: its release belongs to this
      // control too, even when the double-click put another control under the
      // pointer (the note's editor).
      SetCapture(window);
      control_.NotifyDblClick();
      return true;
    default:
      return false;
  }
}

bool Win32Peer::HandleKey(UINT msg, WPARAM wp) {
  // Before the window's own handling, as the editor's Esc needs it.
  if (msg == WM_KEYDOWN) {
    keyTaken_ = control_.NotifyKeyDown(static_cast<int>(wp));
    // The character the message loop made of a key the program took (Enter,
    // Esc) waits in the queue already; it would still reach the control, and
    // a one-line edit beeps at it.
    MSG typed;
    if (keyTaken_ && IsWindow(hwnd_)) PeekMessageW(&typed, hwnd_, WM_CHAR, WM_CHAR, PM_REMOVE);
  } else if (msg == WM_KEYUP) {
    keyTaken_ = control_.NotifyKeyUp(static_cast<int>(wp));
  } else {
    keyTaken_ = false;
    return false;
  }
  return true;
}

LRESULT CALLBACK Win32Peer::LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Peer* peer = FromHandle(hwnd);
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  return peer->HandleLabel(msg, wp, lp);
}

LRESULT Win32Peer::HandleLabel(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      if (!Paints()) break;  // the splitter: its class background is all it shows
      Paint();
      return 0;
    case WM_ERASEBKGND:
      if (!Paints()) break;
      return 1;  // painted whole in WM_PAINT
    case WM_CONTEXTMENU:
      if (ShowContextMenu(lp)) return 0;
      break;
    default:
      if (HandleMouse(msg, wp, lp)) return 0;
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Win32Peer::SubclassSystemControl(HWND hwnd) {
  if (hwnd) SetWindowSubclass(hwnd, &Win32Peer::SystemControlProc, 1, 0);
}

LRESULT CALLBACK Win32Peer::SystemControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                              DWORD_PTR) {
  Win32Peer* peer = FromHandle(hwnd);
  if (!peer) return DefSubclassProc(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &Win32Peer::SystemControlProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  if (peer->HandleKey(msg, wp)) return peer->keyTaken_ ? 0 : DefSubclassProc(hwnd, msg, wp, lp);
  if (!peer->ReportsMouse()) {
    // The system's control keeps its mouse; the program only shows its hint.
    constexpr WPARAM kButtons = MK_LBUTTON | MK_MBUTTON | MK_RBUTTON;
    if (msg == WM_MOUSEMOVE)
      peer->backend_.Hints().Moved(peer, hwnd, (wp & kButtons) != 0, false);
    else if (msg == WM_MOUSELEAVE)
      peer->backend_.Hints().Left(hwnd);
    else if (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK)
      peer->backend_.Hints().Pressed();
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  return peer->HandlePointer(hwnd, msg, wp, lp);
}

LRESULT Win32Peer::HandlePointer(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ui::Control& control = control_;
  Win32Peer* peer = this;
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  auto button = [msg] {
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        return ui::MouseButton::Left;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        return ui::MouseButton::Middle;
      default:
        return ui::MouseButton::Right;
    }
  };
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      backend_.Hints().Pressed();
      // The control's own press first (a button looks pressed, the caret moves).
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (IsWindow(hwnd) && FromHandle(hwnd) == peer) control.NotifyMouseDown(button(), x, y);
      return result;
    }
    case WM_MOUSEMOVE:
      backend_.Hints().Moved(this, hwnd, (wp & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) != 0, false);
      control.NotifyMouseMove(x, y);
      break;
    case WM_MOUSELEAVE:
      backend_.Hints().Left(hwnd);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (IsWindow(hwnd) && FromHandle(hwnd) == peer) control.NotifyMouseUp(button(), x, y);
      return result;
    }
    case WM_GETOBJECT:
      if (static_cast<DWORD>(lp) == static_cast<DWORD>(OBJID_CLIENT) &&
          !control.AccessibleName().empty())
        if (LRESULT named = AccessibleObjectNamed(hwnd, wp, Widen(control.AccessibleName())))
          return named;
      break;
    case WM_CONTEXTMENU:
      ContextMenu(lp);
      return 0;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace tavlo::win32
