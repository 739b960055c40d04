// The peer of a form: a top-level window, made when it is first shown or
// first named.
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "base/win32/text.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

static_assert(ui::kFirstUserMessage == WM_USER);

namespace {

class FormPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  void Start() override {
    // A form's window is counted from the start: a note kept hidden makes
    // its window when it is first shown, and must find room then.
    backend_.Windows().Took();
    counted_ = true;
    ReportPendingClientSize();
  }
  HWND EnsureWindow() override {
    if (!hwnd_) CreateControlWindow();
    return hwnd_;
  }
  void Changed(ui::Change what) override;
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  HWND MakeWindow() override;
  void Created() override {
    // The client size a form starts with.
    ReportBounds();
  }
  void Show(ui::Change what) override;
  void ReportBounds();
  void ReportPendingClientSize();
  // The labels it paints (PaintsOnParent): each visible one (or every one)
  // in turn, the one on top at a point of the client area, and their
  // painting over the form's colour.
  template <class Visit>
  void ForPaintedChildren(bool visibleOnly, Visit visit) const;
  Win32Peer* PaintedChildAt(POINT client) const;
  bool AnyPaintedChild() const;
  void EraseBackground(HDC dc);
  void PaintChildren();
  // The painted child that takes this mouse message: the one that took the
  // press while a button is held, else the one under the pointer; none for
  // any other message, or over the form itself.
  Win32Peer* MouseTarget(UINT msg, LPARAM lp);
  LRESULT AccessibleObject(WPARAM wp, LPARAM lp);

  bool boundsPending_ = false;  // hidden: bounds not yet given to the window
  // The painted child that took a button's press: it has the mouse until the
  // last button is up, as a window with the capture would.
  Win32Peer* pressed_ = nullptr;
  // The control that had the keyboard when the window was last left: it has
  // it again when the window is activated (by its caption, Alt+Tab, the
  // taskbar), as in a dialog, rather than the window's frame.
  HWND focusWhenLeft_ = nullptr;
};

template <class Visit>
void FormPeer::ForPaintedChildren(bool visibleOnly, Visit visit) const {
  for (ui::Control* child : control_.Children())
    if (auto* peer = static_cast<Win32Peer*>(child->Peer());
        peer && peer->PaintsOnParent() && (child->Visible() || !visibleOnly))
      visit(*peer);
}

Win32Peer* FormPeer::PaintedChildAt(POINT client) const {
  // A later sibling lies above an earlier one: the last one there wins.
  Win32Peer* found = nullptr;
  ForPaintedChildren(true, [&](Win32Peer& peer) {
    RECT bounds = DrawnBounds(peer.Control());
    if (PtInRect(&bounds, client)) found = &peer;
  });
  return found;
}

bool FormPeer::AnyPaintedChild() const {
  bool any = false;
  ForPaintedChildren(false, [&](Win32Peer&) { any = true; });
  return any;
}

void FormPeer::EraseBackground(HDC dc) {
  // Where a label paints its own background, the form's would only flicker
  // before it.
  int saved = SaveDC(dc);
  ForPaintedChildren(true, [dc](Win32Peer& peer) {
    RECT bounds = DrawnBounds(peer.Control());
    ExcludeClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
  });
  RECT r;
  GetClientRect(hwnd_, &r);
  UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(control_.Color())));
  FillRect(dc, &r, brush.get());
  RestoreDC(dc, saved);
}

void FormPeer::PaintChildren() {
  PaintDC paint(hwnd_);
  HDC dc = paint.get();
  RECT due{};
  GetClipBox(dc, &due);
  ForPaintedChildren(true, [&](Win32Peer& peer) {
    RECT bounds = DrawnBounds(peer.Control());
    RECT overlap;
    if (!IntersectRect(&overlap, &bounds, &due)) return;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    peer.PaintOn(dc);
    RestoreDC(dc, saved);
  });
}

Win32Peer* FormPeer::MouseTarget(UINT msg, LPARAM lp) {
  if (msg < WM_MOUSEFIRST || msg > WM_MBUTTONDBLCLK) return nullptr;
  if (pressed_) {
    // Still one of its labels: a control may go while it has the mouse.
    bool still = false;
    ForPaintedChildren(false, [&](Win32Peer& peer) { still = still || &peer == pressed_; });
    if (still) return pressed_;
    pressed_ = nullptr;
  }
  return PaintedChildAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
}

LRESULT FormPeer::AccessibleObject(WPARAM wp, LPARAM lp) {
  if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  // The form's text names it for the program ("frmTavlo"); a reader reads
  // the text its labels paint.
  const ui::Control* label = nullptr;
  ForPaintedChildren(false, [&](Win32Peer& peer) {
    if (!label) label = &peer.Control();
  });
  return label ? AccessibleObjectNamed(hwnd_, wp, AccessibleText(label->Caption())) : 0;
}

HWND FormPeer::MakeWindow() {
  auto& form = static_cast<ui::Form&>(control_);
  // Owned by the hidden application window: no taskbar button of its own.
  // State set before the window existed comes with it.
  DWORD exStyle = Win32Backend::FormExStyleBits(form) | (form.Topmost() ? WS_EX_TOPMOST : 0) |
                  (form.AcceptsFiles() ? WS_EX_ACCEPTFILES : 0);
  return CreateWindowExW(
      exStyle, backend_.FormClass(control_.Name()), Widen(control_.Caption()).c_str(),
      Win32Backend::FormStyleBits(form), control_.Left(), control_.Top(), DrawnWidth(control_),
      DrawnHeight(control_), backend_.ApplicationWindow(), nullptr, backend_.Instance(), nullptr);
}

void FormPeer::Changed(ui::Change what) {
  if (!hwnd_) {
    if (what == ui::Change::Bounds) ReportPendingClientSize();
    if (what != ui::Change::Visible || !control_.Visible()) return;
    // Made in place, on top of the others, and shown below.
    CreateControlWindow();
    if (!hwnd_) return;
    backend_.CreatedOnShow(*this);
  }
  Show(what);
}

void FormPeer::Show(ui::Change what) {
  switch (what) {
    case ui::Change::Bounds:
      if (!IsWindowVisible(hwnd_)) {
        // A hidden form is moved once, when it is shown: a note being set up
        // changes its bounds several times before it appears.
        boundsPending_ = true;
        ReportPendingClientSize();
        return;
      }
      break;
    case ui::Change::Visible:
      // The controls of a form appear with it, made in their final state.
      if (!control_.Visible()) {
        ShowWindow(hwnd_, SW_HIDE);
      } else {
        if (boundsPending_)
          SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), DrawnWidth(control_),
                       DrawnHeight(control_), SWP_NOZORDER | SWP_NOACTIVATE);
        boundsPending_ = false;
        CreateChildWindows();
        ShowWindow(hwnd_, static_cast<ui::Form&>(control_).ShowingInactive() ? SW_SHOWNA : SW_SHOW);
      }
      return;
    case ui::Change::Appearance:
      InvalidateRect(hwnd_, nullptr, TRUE);
      for (ui::Control* child : control_.Children())
        if (HWND h = WindowOf(*child)) InvalidateRect(h, nullptr, TRUE);
      return;
    default:
      break;
  }
  Win32Peer::Show(what);
}

void FormPeer::ReportPendingClientSize() {
  // The client area the window will have at the form's bounds: they less the
  // frame, as the window itself reports it once it is there.
  auto& form = static_cast<ui::Form&>(control_);
  ui::Size frame = backend_.OuterSizeFor(form, 0, 0);
  form.NotifyClientSize(std::max(0, control_.Width() - frame.width),
                        std::max(0, control_.Height() - frame.height));
}

void FormPeer::ReportBounds() {
  RECT window{}, client{};
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  auto& form = static_cast<ui::Form&>(control_);
  form.NotifyClientSize(client.right, client.bottom);
  form.NotifyBounds(window.left, window.top, window.right - window.left,
                    window.bottom - window.top);
}

LRESULT FormPeer::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  auto& form = static_cast<ui::Form&>(control_);
  switch (msg) {
    case WM_SIZE:
    case WM_MOVE:
      ReportBounds();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      if (form.MinTrackWidth() > 0) info->ptMinTrackSize.x = form.MinTrackWidth();
      if (form.MinTrackHeight() > 0) info->ptMinTrackSize.y = form.MinTrackHeight();
      return 0;
    }
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wp));
      return 1;
    case WM_PAINT:
      if (!AnyPaintedChild()) break;
      PaintChildren();
      return 0;
    case WM_CAPTURECHANGED:
      pressed_ = nullptr;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        focusWhenLeft_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;
      } else if (focusWhenLeft_ && IsWindow(focusWhenLeft_) && IsChild(hwnd_, focusWhenLeft_) &&
                 IsWindowVisible(focusWhenLeft_) && IsWindowEnabled(focusWhenLeft_)) {
        SetFocus(focusWhenLeft_);
        return 0;
      }
      break;
    case WM_GETOBJECT:
      if (LRESULT named = AccessibleObject(wp, lp)) return named;
      break;
    case WM_CLOSE:
      form.NotifyCloseRequest();
      return 0;
    case WM_COMMAND:
      // A child's notification goes to the child's own peer.
      if (lp != 0)
        if (Win32Peer* child = FromHandle(reinterpret_cast<HWND>(lp));
            child && child->Command(HIWORD(wp)))
          return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (auto* header = reinterpret_cast<NMHDR*>(lp))
        if (Win32Peer* child = FromHandle(header->hwndFrom);
            child && child->Notification(lp, result))
          return result;
      break;
    }
    case WM_CONTEXTMENU: {
      // From the mouse over a painted label: the label's menu first.
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (at.x != -1 || at.y != -1) {
        ScreenToClient(hwnd_, &at);
        if (Win32Peer* child = PaintedChildAt(at); child && child->ShowContextMenu(lp)) return 0;
      }
      if (ShowContextMenu(lp)) return 0;
      break;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wp);
      UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      std::vector<std::string> files;
      for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        files.push_back(Narrow(name));
      }
      DragFinish(drop);
      form.NotifyDropFiles(files);
      return 0;
    }
    case WM_HELP:
      form.NotifyHelp();
      return TRUE;
    case WM_HOTKEY:
      form.NotifyHotKey(static_cast<int>(wp));
      return 0;
    // The system tells every top-level window; the program acts once.
    case WM_QUERYENDSESSION:
      return form.App().NotifyQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      form.App().NotifyEndSession(wp != 0);
      return 0;
    case WM_DISPLAYCHANGE:
      backend_.MonitorsChanged();
      // Told once, through the main window, which the program always has.
      if (&form == form.App().MainForm()) form.App().NotifyDisplayChange();
      break;
    case WM_SETTINGCHANGE:
      if (wp == SPI_SETWORKAREA) backend_.MonitorsChanged();
      break;
    default:
      if (msg == backend_.TaskbarCreatedMessage()) {
        backend_.TaskbarCreated();
        return 0;
      }
      if (msg == backend_.ShowRequestMessage() && msg != 0) {
        if (&form == form.App().MainForm()) {
          // Out of its icon first: showing an iconic window leaves it one.
          if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
          form.App().NotifyShowRequest();
        }
        return 0;
      }
      if (msg >= ui::kFirstUserMessage && msg < ui::kEndOfUserMessages) {
        // The handler sets no result of its own.
        if (form.NotifyUserMessage(msg, wp, lp)) return 0;
        break;
      }
      // A form holds the focus when none of its controls does.
      if (HandleKey(msg, wp)) break;
      if (Win32Peer* child = MouseTarget(msg, lp)) {
        bool press = msg == WM_LBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_RBUTTONDOWN ||
                     msg == WM_LBUTTONDBLCLK;
        if (press) pressed_ = child;
        const ui::Control& c = child->Control();
        bool handled = child->RouteMouse(hwnd_, {c.Left(), c.Top()}, msg, wp, lp);
        if ((wp & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0) pressed_ = nullptr;
        if (handled) return 0;
        break;  // the right button's release: on to WM_CONTEXTMENU
      }
      if (HandleMouse(msg, wp, lp)) return 0;
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* peer = static_cast<FormPeer*>(Win32Peer::FromHandle(hwnd));
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  return peer->Handle(msg, wp, lp);
}

std::unique_ptr<Win32Peer> MakeFormPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<FormPeer>(backend, control);
}

}  // namespace tavlo::win32
