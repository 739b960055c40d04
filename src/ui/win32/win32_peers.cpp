#include "ui/win32/win32_peers.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/accessible_name.h"
#include "base/win32/text.h"
#include "ui/win32/win32_dialog_peers.h"

namespace tavlo::win32 {

static_assert(ui::kFirstUserMessage == WM_USER);

namespace {

constexpr wchar_t kLabelClass[] = L"TLabel";
constexpr wchar_t kSplitterClass[] = L"TSplitter";

ui::Form* FormOf(ui::Control& control) {
  ui::Control* c = &control;
  while (c->Parent()) c = c->Parent();
  return c->Kind() == ui::ControlKind::Form ? static_cast<ui::Form*>(c) : nullptr;
}

// Siblings overlap as the controls are listed: a later one lies above an
// earlier one, whichever window was made first. A new window goes just below
// the window of the first later sibling that has one, or on top of all.
void StackAmongSiblings(const ui::Control& control, HWND hwnd) {
  HWND insertAfter = HWND_TOP;
  const std::vector<ui::Control*>& siblings = control.Parent()->Children();
  auto it = std::find(siblings.begin(), siblings.end(), &control);
  if (it == siblings.end()) return;
  for (++it; it != siblings.end(); ++it) {
    auto* peer = static_cast<Win32Peer*>((*it)->Peer());
    HWND later = peer ? peer->Handle() : nullptr;
    if (later && GetParent(later) == GetParent(hwnd)) {
      insertAfter = later;
      break;
    }
  }
  // Placed after insertAfter in the order: beneath it.
  SetWindowPos(hwnd, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The window text of a label: its caption, for screen readers (the label
// paints the caption itself). The system keeps window texts in a heap that
// every program of the desktop shares, so a note of a megabyte lends it its
// beginning only, as much as a reader reads out: no character cut in two.
std::wstring WindowTextOf(const ui::Control& control) {
  constexpr size_t kMaxUnits = 32767;
  if (control.Kind() != ui::ControlKind::Label) return {};
  std::wstring text = Widen(control.Caption());
  if (text.size() > kMaxUnits) {
    size_t keep = kMaxUnits;
    if (IS_HIGH_SURROGATE(text[keep - 1])) --keep;
    text.resize(keep);
  }
  return text;
}

}  // namespace

Win32Peer* Win32Peer::FromHandle(HWND hwnd) {
  return reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

HWND WindowOf(const ui::Control& control) {
  auto* peer = static_cast<Win32Peer*>(control.Peer());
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

const wchar_t* Win32Peer::SplitterClass(HINSTANCE instance) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Peer::LabelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kSplitterClass;
    RegisterClassExW(&wc);
    registered = true;
  }
  return kSplitterClass;
}

Win32Peer::Win32Peer(Win32Backend& backend, ui::Control& control)
    : backend_(backend), control_(control) {
  // Windows are made when they are needed, from the control's state at that
  // moment. A form's window when it is first shown or first named (its
  // handle, the tray icon's owner): a note then appears in one step at its
  // place, and a note kept hidden on another layer costs no window. A control
  // inside a form when it is visible in a visible form: a note's link icon,
  // splitter and editor stay hidden for most notes. Thousands of notes start
  // faster that way and stay far below the system's limit of window objects
  // per program.
  if (control.Kind() == ui::ControlKind::Form)
    ReportPendingClientSize();
  else if (IsDialogControl(control.Kind()) || WantsWindow())
    CreateControlWindow();
}

HWND Win32Peer::EnsureWindow() {
  if (!hwnd_ && control_.Kind() == ui::ControlKind::Form) CreateControlWindow();
  return hwnd_;
}

bool Win32Peer::WantsWindow() const {
  if (!control_.Visible() || !control_.Parent()) return false;
  ui::Form* form = FormOf(control_);
  auto* formPeer = form ? static_cast<Win32Peer*>(form->Peer()) : nullptr;
  auto* parentPeer = static_cast<Win32Peer*>(control_.Parent()->Peer());
  return formPeer && formPeer->hwnd_ && parentPeer && parentPeer->hwnd_ && IsWindowVisible(formPeer->hwnd_);
}

void Win32Peer::CreateChildWindows() {
  for (ui::Control* child : control_.Children()) {
    auto* peer = static_cast<Win32Peer*>(child->Peer());
    if (!peer) continue;
    if (peer->hwnd_)
      peer->CreateChildWindows();  // a container made earlier, such as a dialog's box
    else if (child->Visible())
      peer->CreateControlWindow();  // makes its own children's windows
  }
}

void Win32Peer::CreateControlWindow() {
  HINSTANCE instance = backend_.Instance();
  ui::Control& control = control_;
  std::wstring text = Widen(control.Caption());
  // A child made visible appears with its parent, with no call of its own.
  const DWORD visible = control.Visible() ? WS_VISIBLE : 0;
  switch (control.Kind()) {
    case ui::ControlKind::Form: {
      auto& form = static_cast<ui::Form&>(control);
      // Owned by the hidden application window: no taskbar button of its own.
      // State set before the window existed comes with it.
      DWORD exStyle = Win32Backend::FormExStyleBits(form) | (form.Topmost() ? WS_EX_TOPMOST : 0) |
                      (form.AcceptsFiles() ? WS_EX_ACCEPTFILES : 0);
      hwnd_ = CreateWindowExW(exStyle,
                              backend_.FormClass(control.Name()), text.c_str(),
                              Win32Backend::FormStyleBits(form), control.Left(), control.Top(),
                              DrawnWidth(control), DrawnHeight(control), backend_.ApplicationWindow(),
                              nullptr, instance, nullptr);
      break;
    }
    case ui::ControlKind::Button:
      hwnd_ = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | visible | WS_TABSTOP | BS_PUSHBUTTON,
                              control.Left(), control.Top(), DrawnWidth(control), DrawnHeight(control),
                              WindowOf(*control.Parent()), nullptr, instance, nullptr);
      if (hwnd_) SetWindowSubclass(hwnd_, &Win32Peer::SystemControlProc, 1, 0);
      break;
    case ui::ControlKind::Splitter:
      hwnd_ = CreateWindowExW(0, SplitterClass(instance), L"", WS_CHILD | WS_CLIPSIBLINGS | visible, control.Left(),
                              control.Top(), DrawnWidth(control), DrawnHeight(control),
                              WindowOf(*control.Parent()), nullptr, instance, nullptr);
      break;
    case ui::ControlKind::RichEdit:
      hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                              WS_CHILD | WS_CLIPSIBLINGS | visible | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                  ES_WANTRETURN | WS_VSCROLL,
                              control.Left(), control.Top(), DrawnWidth(control), DrawnHeight(control),
                              WindowOf(*control.Parent()), nullptr, instance, nullptr);
      // Keys and button releases in the editor reach the program.
      if (hwnd_) SetWindowSubclass(hwnd_, &Win32Peer::SystemControlProc, 1, 0);
      // The control's own default limit (30,000 characters under Wine, 32,767
      // on Windows) would cut a paste and refuse typing long before a note is
      // full, without a word. At its maximum (0), the program's limit on a
      // note's text, checked when the editor closes, alone decides.
      if (hwnd_) SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
      break;
    default:
      if (IsDialogControl(control.Kind())) {
        hwnd_ = CreateDialogControlWindow(backend_, control);
        break;
      }
      hwnd_ = CreateWindowExW(0, LabelClass(instance), WindowTextOf(control).c_str(), WS_CHILD | WS_CLIPSIBLINGS | visible, control.Left(), control.Top(),
                              DrawnWidth(control), DrawnHeight(control), WindowOf(*control.Parent()),
                              nullptr, instance, nullptr);
      break;
  }
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (control.Kind() != ui::ControlKind::Form) {
    if (control.Parent()) StackAmongSiblings(control, hwnd_);
    UpdatePicture();
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.FontHandle(control.Font())),
                 FALSE);
    if (control.Visible() && !(GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE)) ShowWindow(hwnd_, SW_SHOWNA);
    EnableWindow(hwnd_, control.Enabled());
    CreateChildWindows();
  } else {
    // The client size a form starts with.
    ReportBounds();
  }
}

Win32Peer::~Win32Peer() {
  backend_.Forget(*this);
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  // The program's tooltip outlives the control: its tool goes with it.
  if (HWND tip = backend_.TooltipIfMade(); tip && tooltipAdded_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = GetParent(hwnd_);
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void Win32Peer::Changed(ui::Change what) {
  if (!hwnd_) {
    if (control_.Kind() == ui::ControlKind::Form) {
      if (what == ui::Change::Bounds) ReportPendingClientSize();
      if (what != ui::Change::Visible || !control_.Visible()) return;
      // Made in place, on top of the others, and shown below.
      CreateControlWindow();
      if (!hwnd_) return;
      backend_.CreatedOnShow(*this);
    } else {
      if (what == ui::Change::Visible && WantsWindow()) CreateControlWindow();
      return;
    }
  }
  if (DialogControlChanged(*this, what)) return;
  switch (what) {
    case ui::Change::Bounds:
      if (control_.Kind() == ui::ControlKind::Form && !IsWindowVisible(hwnd_)) {
        // A hidden form is moved once, when it is shown: a note being set up
        // changes its bounds several times before it appears.
        boundsPending_ = true;
        ReportPendingClientSize();
        break;
      }
      SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), DrawnWidth(control_),
                   DrawnHeight(control_), SWP_NOZORDER | SWP_NOACTIVATE);
      if (control_.Kind() == ui::ControlKind::Label) InvalidateRect(hwnd_, nullptr, TRUE);
      break;
    case ui::Change::Visible:
      // The controls of a form appear with it, made in their final state.
      if (control_.Kind() != ui::ControlKind::Form) {
        ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      } else if (!control_.Visible()) {
        ShowWindow(hwnd_, SW_HIDE);
      } else {
        if (boundsPending_)
          SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), DrawnWidth(control_), DrawnHeight(control_),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        boundsPending_ = false;
        CreateChildWindows();
        ShowWindow(hwnd_, static_cast<ui::Form&>(control_).ShowingInactive() ? SW_SHOWNA : SW_SHOW);
      }
      break;
    case ui::Change::Text:
      if (control_.Kind() == ui::ControlKind::Label) {
        // The label paints its text itself; the window text, which shows
        // nowhere, is what screen readers read.
        SetWindowTextW(hwnd_, WindowTextOf(control_).c_str());
        InvalidateRect(hwnd_, nullptr, TRUE);
      } else {
        std::wstring text = Widen(control_.Caption());
        int length = GetWindowTextLengthW(hwnd_);
        std::wstring current(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(hwnd_, current.data(), length + 1);
        current.resize(static_cast<size_t>(length));
        if (current != text) SetWindowTextW(hwnd_, text.c_str());
      }
      break;
    case ui::Change::Selection: {
      auto& edit = static_cast<ui::RichEdit&>(control_);
      // The program counts bytes of its UTF-8 text; the control counts UTF-16 units.
      const std::string& text = edit.Caption();
      auto unitsBefore = [&text](int byteOffset) {
        return static_cast<int>(Utf16Offset(text, static_cast<size_t>(std::max(byteOffset, 0))));
      };
      int start = unitsBefore(edit.SelStart());
      int end = unitsBefore(edit.SelStart() + edit.SelLength());
      SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
      break;
    }
    case ui::Change::Appearance:
      UpdatePicture();
      if (control_.Kind() != ui::ControlKind::Form)
        SendMessageW(hwnd_, WM_SETFONT,
                     reinterpret_cast<WPARAM>(backend_.FontHandle(control_.Font())), FALSE);
      InvalidateRect(hwnd_, nullptr, TRUE);
      if (control_.Kind() == ui::ControlKind::Form)
        for (ui::Control* child : control_.Children())
          if (HWND h = WindowOf(*child)) InvalidateRect(h, nullptr, TRUE);
      break;
    case ui::Change::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case ui::Change::Hint:
      // A tip not yet made is made with the current hint when the pointer
      // first comes over the control (ShowTooltipOnHover).
      if (tooltipAdded_) UpdateTooltip();
      break;
    case ui::Change::Focus:
      SetFocus(hwnd_);
      break;
  }
}

void Win32Peer::ShowTooltipOnHover(WPARAM wp, LPARAM lp) {
  // The tooltip window, and its tool for each control, are made only when
  // first needed.
  if (tooltipAdded_) return;
  UpdateTooltip();
  if (!tooltipAdded_) return;
  // The tip starts its delay from this move; it sees the following ones
  // itself.
  MSG move{};
  move.hwnd = hwnd_;
  move.message = WM_MOUSEMOVE;
  move.wParam = wp;
  move.lParam = lp;
  move.time = static_cast<DWORD>(GetMessageTime());
  GetCursorPos(&move.pt);
  SendMessageW(backend_.Tooltip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void Win32Peer::UpdateTooltip() {
  if (control_.Kind() == ui::ControlKind::Form) return;
  bool wanted = control_.ShowHint() && !control_.Hint().empty();
  if (!wanted && !tooltipAdded_) return;
  HWND tip = backend_.Tooltip();
  if (!tip) return;
  std::wstring text = Widen(control_.Hint());
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = GetParent(hwnd_);
  ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  ti.lpszText = text.data();
  if (!wanted) {
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    tooltipAdded_ = false;
  } else if (tooltipAdded_) {
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    tooltipAdded_ = true;
  }
}

void Win32Peer::ReportPendingClientSize() {
  // The client area the window will have at the form's bounds: they less the
  // frame, as the window itself reports it once it is there.
  auto& form = static_cast<ui::Form&>(control_);
  ui::Size frame = backend_.OuterSizeFor(form, 0, 0);
  form.NotifyClientSize(std::max(0, control_.Width() - frame.width), std::max(0, control_.Height() - frame.height));
}

void Win32Peer::ReportBounds() {
  RECT window{}, client{};
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  if (control_.Kind() == ui::ControlKind::Form) {
    auto& form = static_cast<ui::Form&>(control_);
    form.NotifyClientSize(client.right, client.bottom);
    form.NotifyBounds(window.left, window.top, window.right - window.left,
                      window.bottom - window.top);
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

bool Win32Peer::HandleMouse(UINT msg, WPARAM wp, LPARAM lp) {
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // Moves and the release keep coming here while the button is held, also
      // outside the window.
      SetCapture(hwnd_);
      ui::MouseButton b = msg == WM_LBUTTONDOWN   ? ui::MouseButton::Left
                          : msg == WM_MBUTTONDOWN ? ui::MouseButton::Middle
                                                  : ui::MouseButton::Right;
      control_.NotifyMouseDown(b, x, y);
      return true;
    }
    case WM_MOUSEMOVE:
      ShowTooltipOnHover(wp, lp);
      control_.NotifyMouseMove(x, y);
      return true;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      if (GetCapture() == hwnd_) ReleaseCapture();
      ui::MouseButton b = msg == WM_LBUTTONUP   ? ui::MouseButton::Left
                          : msg == WM_MBUTTONUP ? ui::MouseButton::Middle
                                                : ui::MouseButton::Right;
      control_.NotifyMouseUp(b, x, y);
      return msg != WM_RBUTTONUP;  // the right release goes on to make WM_CONTEXTMENU
    }
    case WM_LBUTTONDBLCLK:
      // The second press of a double-click: its release belongs to this
      // control too, even when the double-click put another control under the
      // pointer (the note's editor).
      SetCapture(hwnd_);
      control_.NotifyDblClick();
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK Win32Peer::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Peer* peer = FromHandle(hwnd);
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  return peer->HandleForm(msg, wp, lp);
}

LRESULT Win32Peer::HandleForm(UINT msg, WPARAM wp, LPARAM lp) {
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
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(form.Color())));
      FillRect(reinterpret_cast<HDC>(wp), &r, brush.get());
      return 1;
    }
    case WM_CLOSE:
      form.NotifyCloseRequest();
      return 0;
    case WM_COMMAND:
      if (lp != 0) {
        if (RouteDialogCommand(reinterpret_cast<HWND>(lp), HIWORD(wp))) return 0;
        Win32Peer* child = FromHandle(reinterpret_cast<HWND>(lp));
        if (!child) break;
        if (HIWORD(wp) == BN_CLICKED && child->control_.Kind() == ui::ControlKind::Button) {
          child->control_.NotifyClick();
          return 0;
        }
        if (HIWORD(wp) == EN_CHANGE) {
          // The typed text becomes the control's state before anything reads it.
          int length = GetWindowTextLengthW(child->hwnd_);
          std::wstring text(static_cast<size_t>(length) + 1, L'\0');
          GetWindowTextW(child->hwnd_, text.data(), length + 1);
          text.resize(static_cast<size_t>(length));
          child->control_.NotifyText(Narrow(text));
          return 0;
        }
      }
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (RouteDialogNotify(lp, result)) return result;
      break;
    }
    case WM_CONTEXTMENU:
      if (ShowContextMenu(lp)) return 0;
      break;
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
      if (HandleMouse(msg, wp, lp)) return 0;
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Win32Peer::LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Peer* peer = FromHandle(hwnd);
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  return peer->HandleLabel(msg, wp, lp);
}

LRESULT Win32Peer::HandleLabel(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      if (control_.Kind() == ui::ControlKind::Image)
        PaintImage();
      else if (control_.Kind() == ui::ControlKind::Label)
        PaintLabel();
      else
        break;  // the splitter: its class background is all it shows
      return 0;
    case WM_ERASEBKGND:
      if (control_.Kind() == ui::ControlKind::Splitter) break;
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

LRESULT CALLBACK Win32Peer::SystemControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                              DWORD_PTR) {
  Win32Peer* peer = FromHandle(hwnd);
  if (!peer) return DefSubclassProc(hwnd, msg, wp, lp);
  ui::Control& control = peer->control_;
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  auto button = [msg] {
    switch (msg) {
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: return ui::MouseButton::Left;
      case WM_MBUTTONDOWN: case WM_MBUTTONUP: return ui::MouseButton::Middle;
      default: return ui::MouseButton::Right;
    }
  };
  switch (msg) {
    case WM_KEYUP:
      if (control.Kind() == ui::ControlKind::RichEdit)
        static_cast<ui::RichEdit&>(control).NotifyKeyUp(static_cast<int>(wp));
      break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The control's own press first (a button looks pressed, the caret moves).
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (IsWindow(hwnd) && FromHandle(hwnd) == peer) control.NotifyMouseDown(button(), x, y);
      return result;
    }
    case WM_MOUSEMOVE:
      peer->ShowTooltipOnHover(wp, lp);
      control.NotifyMouseMove(x, y);
      break;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
      LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (IsWindow(hwnd) && FromHandle(hwnd) == peer) control.NotifyMouseUp(button(), x, y);
      return result;
    }
    case WM_GETOBJECT:
      if (static_cast<DWORD>(lp) == static_cast<DWORD>(OBJID_CLIENT) && !control.AccessibleName().empty())
        if (LRESULT named = AccessibleObjectNamed(hwnd, wp, Widen(control.AccessibleName()))) return named;
      break;
    case WM_CONTEXTMENU:
      // A button shows the menu of its own or of its window; the editor none,
      // since its right button commits the text.
      if (control.Kind() != ui::ControlKind::RichEdit) peer->ShowContextMenu(lp);
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &Win32Peer::SystemControlProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

UniqueBitmap Win32Peer::IconBitmap(const std::string& path) {
  UniqueDC dc;
  UniqueBitmap bitmap;
  {
    WindowDC screen(nullptr);
    dc.reset(CreateCompatibleDC(screen.get()));
    bitmap.reset(CreateCompatibleBitmap(screen.get(), 32, 32));
  }
  // Declared after dc: the bitmap leaves the DC before the DC goes.
  SelectedObject selected(dc.get(), bitmap.get());
  RECT square{0, 0, 32, 32};
  FillRect(dc.get(), &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SHFILEINFOW info{};
  // The return value tells whether there is an icon; the handle may be garbage otherwise.
  if (SHGetFileInfoW(Widen(path).c_str(), 0, &info, sizeof info, SHGFI_ICON) && info.hIcon) {
    UniqueIcon icon(info.hIcon);
    DrawIconEx(dc.get(), 0, 0, icon.get(), 32, 32, 0, nullptr, DI_NORMAL);
  }
  return bitmap;
}

void Win32Peer::UpdatePicture() {
  std::string source;
  if (control_.Kind() == ui::ControlKind::Image)
    source = static_cast<ui::Image&>(control_).IconSource();
  else if (control_.Kind() == ui::ControlKind::Button)
    source = static_cast<ui::Button&>(control_).GlyphSource();
  else
    return;
  picture_.reset();
  if (source.empty()) return;
  picture_ = IconBitmap(source);
  if (control_.Kind() == ui::ControlKind::Button) {
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style | BS_BITMAP);
    SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Peer::PaintImage() {
  PaintDC paint(hwnd_);
  HDC dc = paint.get();
  RECT r;
  GetClientRect(hwnd_, &r);
  if (picture_) {
    UniqueDC source(CreateCompatibleDC(dc));
    SelectedObject selected(source.get(), picture_.get());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, r.right, r.bottom, source.get(), 0, 0, 32, 32, SRCCOPY);
  } else {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

void Win32Peer::PaintLabel() {
  PaintDC paint(hwnd_);
  HDC dc = paint.get();
  RECT r;
  GetClientRect(hwnd_, &r);
  auto& label = static_cast<ui::Label&>(control_);
  // A transparent label shows its window's colour.
  TColor back = label.Transparent() && label.Parent() ? label.Parent()->Color() : label.Color();
  UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(back)));
  FillRect(dc, &r, brush.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Win32Backend::ToColorRef(label.Font().Color));
  SelectedObject font(dc, backend_.FontHandle(label.Font()));
  std::wstring text = Widen(label.Caption());
  UINT format = DT_NOPREFIX | DT_EXPANDTABS | (label.WordWrap() ? DT_WORDBREAK : 0);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

}  // namespace tavlo::win32
