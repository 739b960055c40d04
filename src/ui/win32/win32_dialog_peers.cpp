#include "ui/win32/win32_dialog_peers.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>

#include "os/win32/unique_handle.h"
#include "ui/dialog_controls.h"
#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

// How many pixels the contents are shifted left and up. The controls keep their unscrolled Left
// and Top; the shift is applied only when a window is placed.
struct ScrollState {
  int x = 0, y = 0;
};
// The scroll position of each scroll box window.
std::map<HWND, ScrollState> g_scroll;

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

const wchar_t* ContainerClass(HINSTANCE instance, ui::ControlKind kind) {
  const wchar_t* name = kind == ui::ControlKind::TabSheet     ? L"TTabSheet"
                        : kind == ui::ControlKind::ScrollBox  ? L"TScrollBox"
                        : kind == ui::ControlKind::RadioGroup ? L"TRadioGroup"
                                                              : L"TPanel";
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // The system is asked whether the class exists, so no record is kept here and later controls of
  // the same kind reuse the first registration.
  if (!GetClassInfoExW(instance, name, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Edges and group frames follow the window's border, so a change of size has to repaint
    // everything and not only the uncovered strip.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &ContainerProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
  return name;
}

// Null for a window that has no peer, so each caller tests the result.
ui::Control* ControlOf(HWND hwnd) {
  Win32Peer* peer = Win32Peer::FromHandle(hwnd);
  return peer ? &peer->Control() : nullptr;
}

HWND ParentWindow(const ui::Control& control) {
  return control.Parent() ? WindowOf(*control.Parent()) : nullptr;
}

// ---- scroll boxes ----

void PlaceInScrollBox(ui::Control& child, HWND box) {
  HWND hwnd = WindowOf(child);
  // A child without a window is skipped; it gets the current offset when its window is created.
  if (!hwnd) return;
  // A child at Left 20, Top 300 in a box scrolled down by 120 is placed at 20, 180. A box not seen
  // before gets an entry of zeros here.
  ScrollState s = g_scroll[box];
  SetWindowPos(hwnd, nullptr, child.Left() - s.x, child.Top() - s.y, DrawnWidth(child), DrawnHeight(child),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sizes the bars to the visible children, then takes over the positions the system settled on.
// Call it after a child is moved, shown or hidden and after the box changes size.
void UpdateScrollBars(ui::Control& box) {
  HWND hwnd = WindowOf(box);
  if (!hwnd) return;
  int right = 0, bottom = 0;
  for (ui::Control* child : box.Children()) {
    if (!child->Visible()) continue;
    right = std::max(right, child->Left() + child->Width());
    bottom = std::max(bottom, child->Top() + child->Height());
  }
  // Showing one bar narrows the room for the other: settle it in two rounds.
  for (int round = 0; round < 2; ++round) {
    RECT client{};
    GetClientRect(hwnd, &client);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // Equal minimum and maximum hide the bar, which is what happens when everything fits.
    si.nMax = right > client.right ? right - 1 : 0;
    si.nPage = right > client.right ? static_cast<UINT>(client.right) : 0;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    // With contents 500 high in a client area of 200, the range ends at 499 with a page of 200, so
    // the highest position is 499 - 200 + 1 = 300.
    si.nMax = bottom > client.bottom ? bottom - 1 : 0;
    si.nPage = bottom > client.bottom ? static_cast<UINT>(client.bottom) : 0;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  // A smaller range can pull the position back. If those contents shrink to 350 while scrolled to
  // 300, the limit becomes 150 and the children must move down to match.
  ScrollState& s = g_scroll[hwnd];
  ScrollState before = s;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  GetScrollInfo(hwnd, SB_HORZ, &si);
  s.x = si.nPos;
  GetScrollInfo(hwnd, SB_VERT, &si);
  s.y = si.nPos;
  if (s.x != before.x || s.y != before.y)
    for (ui::Control* child : box.Children()) PlaceInScrollBox(*child, hwnd);
}

void Scroll(HWND hwnd, int bar, WPARAM wp) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(hwnd, bar, &si);
  int pos = si.nPos;
  switch (LOWORD(wp)) {
    case SB_LINEUP:
      pos -= 8;
      break;
    case SB_LINEDOWN:
      pos += 8;
      break;
    case SB_PAGEUP:
      pos -= static_cast<int>(si.nPage);
      break;
    case SB_PAGEDOWN:
      pos += static_cast<int>(si.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The position packed into wParam has only 16 bits; nTrackPos, read through SIF_ALL, has all
      // 32.
      pos = si.nTrackPos;
      break;
    default:
      return;
  }
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, TRUE);
  // Read back because the system limits the position to the range: one line up from 4 asks for -4
  // and gives 0.
  GetScrollInfo(hwnd, bar, &si);
  ScrollState& s = g_scroll[hwnd];
  (bar == SB_HORZ ? s.x : s.y) = si.nPos;
  if (ui::Control* box = ControlOf(hwnd))
    for (ui::Control* child : box->Children()) PlaceInScrollBox(*child, hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- painting ----

void PaintContainer(HWND hwnd, ui::Control& control, Win32Backend& backend) {
  // Taken for every kind of container, even one with nothing to draw, because a WM_PAINT answered
  // without validating the window is sent again and again.
  PaintDC paint(hwnd);
  HDC dc = paint.get();
  RECT r;
  GetClientRect(hwnd, &r);
  if (control.Kind() == ui::ControlKind::Panel) {
    auto& panel = static_cast<ui::Panel&>(control);
    if (panel.BevelOuter() == ui::Bevel::Raised) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    if (panel.BevelOuter() == ui::Bevel::Lowered) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  } else if (control.Kind() == ui::ControlKind::RadioGroup) {
    // The font has to be selected before the caption is measured, as the frame and the gap in it
    // depend on that size.
    SelectedObject font(dc, backend.FontHandle(control.Font()));
    std::wstring caption = Widen(control.Caption());
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT frame = r;
    // The top edge runs through the middle of the caption: with text 16 high it lies at 8.
    frame.top = extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
      // The filled box hides the frame line behind the caption with 2 pixels to spare on each
      // side. A caption 50 wide is drawn from 10 to 60 on a box from 8 to 62.
      RECT text{8, 0, 8 + extent.cx + 4, extent.cy};
      UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(control.Color())));
      FillRect(dc, &text, brush.get());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(control.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      TextOutW(dc, 10, 0, caption.c_str(), static_cast<int>(caption.size()));
    }
  }
}

LPCWSTR CursorResource(int cursor) {
  switch (cursor) {
    case ui::crSizeNS:
      return IDC_SIZENS;
    case ui::crSizeNWSE:
      return IDC_SIZENWSE;
    case ui::crSizeWE:
      return IDC_SIZEWE;
    default:
      return IDC_ARROW;
  }
}

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Peer* peer = Win32Peer::FromHandle(hwnd);
  // CreateDialogControlWindow passes no peer along, so messages sent while the window is being
  // created find none and get the default handling.
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  ui::Control& control = peer->Control();
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
      // The controls inside report to their form, which routes every child's
      // notification the same way.
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(control.Color())));
      FillRect(reinterpret_cast<HDC>(wp), &r, brush.get());
      // Tells the system that the background is done, so it does not erase with a class brush.
      return 1;
    }
    case WM_PAINT:
      PaintContainer(hwnd, control, peer->Backend());
      return 0;
    case WM_SETCURSOR:
      // A child's own pointer shape (the sizing cursors over the preview label).
      if (LOWORD(lp) == HTCLIENT) {
        ui::Control* over = ControlOf(reinterpret_cast<HWND>(wp));
        if (over && over->Parent() == &control && over->Cursor() != ui::crDefault) {
          SetCursor(LoadCursorW(nullptr, CursorResource(over->Cursor())));
          // TRUE ends the handling of the message; otherwise the default would put the class's
          // cursor back.
          return TRUE;
        }
      }
      break;
    case WM_SIZE:
      if (control.Kind() == ui::ControlKind::ScrollBox) UpdateScrollBars(control);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam is 0 for the window's own bars. A control inside, such as an up-down, sends the
      // same messages with its handle, and those must not scroll the box.
      if (control.Kind() == ui::ControlKind::ScrollBox && lp == 0) {
        Scroll(hwnd, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, wp);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // Windows reuses handle values, and an old entry would shift the contents of a new box that
      // got the same one.
      g_scroll.erase(hwnd);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Speed buttons are pressed with the mouse only.
LRESULT CALLBACK SpeedButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // A standard button is pressed by the space bar, so these keys are dropped before it sees
      // them.
      if (wp == VK_SPACE || wp == VK_RETURN || wp == ' ') return 0;
      break;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCDESTROY:
      // A subclass has to be removed before its window is gone; the message still goes on to the
      // button below.
      RemoveWindowSubclass(hwnd, &SpeedButtonProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---- page controls ----

void RebuildTabs(ui::PageControl& pages, HWND hwnd) {
  // The tabs are numbered over the visible sheets only: with A, a hidden B and C, tab 1 is C. The
  // selection stays at -1, no tab, when the active page is not among them.
  SendMessageW(hwnd, TCM_DELETEALLITEMS, 0, 0);
  int index = 0, selected = -1;
  for (ui::TabSheet* sheet : pages.VisibleTabs()) {
    std::wstring caption = Widen(sheet->Caption());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(hwnd, TCM_INSERTITEMW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    if (sheet == pages.ActivePage()) selected = index;
    ++index;
  }
  // Setting the selection by message sends no TCN_SELCHANGE, so this does not come back as a
  // choice by the user.
  SendMessageW(hwnd, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void ShowCheck(HWND hwnd, bool checked) {
  // BM_SETCHECK sends no BN_CLICKED, so showing the state is not taken for a click.
  SendMessageW(hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ShowUpDown(const ui::UpDown& upDown, HWND hwnd) {
  // The range goes first, since the position is limited to whatever range is in force when it is
  // set.
  SendMessageW(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(upDown.Min()),
               static_cast<LPARAM>(upDown.Max()));
  SendMessageW(hwnd, UDM_SETPOS32, 0, static_cast<LPARAM>(upDown.Position()));
}

}  // namespace

// Labels are not in this list, yet DialogControlChanged handles their bounds and visibility inside
// a scroll box before it asks here.
bool IsDialogControl(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Edit:
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::RadioGroup:
    case ui::ControlKind::UpDown:
    case ui::ControlKind::PageControl:
    case ui::ControlKind::TabSheet:
    case ui::ControlKind::ScrollBox:
    case ui::ControlKind::SpeedButton:
    case ui::ControlKind::Panel:
      return true;
    default:
      return false;
  }
}

// The parent's window must exist already, because these are all child windows. The result is null
// when the system refuses to create one.
HWND CreateDialogControlWindow(Win32Backend& backend, ui::Control& control) {
  HINSTANCE instance = backend.Instance();
  HWND parent = ParentWindow(control);
  std::wstring text = Widen(control.Caption());
  int x = control.Left(), y = control.Top(), w = DrawnWidth(control), h = DrawnHeight(control);
  // A control added while its box is scrolled has to start shifted like its neighbours, or it
  // would stand apart from them until the next placement.
  if (control.Parent() && control.Parent()->Kind() == ui::ControlKind::ScrollBox) {
    ScrollState s = g_scroll[parent];
    x -= s.x;
    y -= s.y;
  }
  auto make = [&](DWORD exStyle, const wchar_t* cls, DWORD style) {
    return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, x, y, w, h, parent,
                           nullptr, instance, nullptr);
  };
  HWND hwnd = nullptr;
  switch (control.Kind()) {
    case ui::ControlKind::Edit:
      hwnd = make(WS_EX_CLIENTEDGE, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL);
      break;
    case ui::ControlKind::CheckBox:
      // Not the automatic style: a click leaves the mark alone and is reported to the control, and
      // the mark follows when the control's selection changes. Radio buttons work the same way.
      hwnd = make(0, L"BUTTON", WS_TABSTOP | BS_CHECKBOX);
      if (hwnd) ShowCheck(hwnd, static_cast<ui::CheckBox&>(control).Checked());
      break;
    case ui::ControlKind::RadioButton:
      hwnd = make(0, L"BUTTON", WS_TABSTOP | BS_RADIOBUTTON);
      if (hwnd) ShowCheck(hwnd, static_cast<ui::RadioButton&>(control).Checked());
      break;
    case ui::ControlKind::SpeedButton:
      // There is no WS_TABSTOP, so the Tab key passes it by, and the subclass drops the keys that
      // would press it.
      hwnd = make(0, L"BUTTON", BS_PUSHBUTTON);
      if (hwnd) SetWindowSubclass(hwnd, &SpeedButtonProc, 1, 0);
      break;
    case ui::ControlKind::UpDown:
      hwnd = make(0, UPDOWN_CLASSW, 0);
      if (hwnd) ShowUpDown(static_cast<ui::UpDown&>(control), hwnd);
      break;
    case ui::ControlKind::PageControl:
      hwnd = make(0, WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP);
      break;
    case ui::ControlKind::ScrollBox:
      hwnd = make(WS_EX_CLIENTEDGE, ContainerClass(instance, control.Kind()), WS_CLIPCHILDREN);
      break;
    default:
      hwnd = make(0, ContainerClass(instance, control.Kind()), WS_CLIPCHILDREN);
      break;
  }
  return hwnd;
}

// True means the change has been dealt with here; false hands it back to the caller.
bool DialogControlChanged(Win32Peer& peer, ui::Change what) {
  ui::Control& control = peer.Control();
  HWND hwnd = peer.Handle();
  ui::Control* parent = control.Parent();
  bool inScrollBox = parent && parent->Kind() == ui::ControlKind::ScrollBox;
  // This holds for every kind of child, since placing it by plain Left and Top would ignore the
  // scroll offset. The bars come last, as the new bounds may change their range.
  if (what == ui::Change::Bounds && inScrollBox) {
    PlaceInScrollBox(control, WindowOf(*parent));
    if (control.Kind() == ui::ControlKind::Label) InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBars(*parent);
    return true;
  }
  if (what == ui::Change::Visible && inScrollBox) {
    // Shown without being activated. Hidden children do not count towards the scroll range, so the
    // bars are worked out again either way.
    ShowWindow(hwnd, control.Visible() ? SW_SHOWNA : SW_HIDE);
    UpdateScrollBars(*parent);
    return true;
  }
  if (!IsDialogControl(control.Kind())) return false;
  switch (control.Kind()) {
    case ui::ControlKind::CheckBox:
      if (what != ui::Change::Selection) return false;
      ShowCheck(hwnd, static_cast<ui::CheckBox&>(control).Checked());
      return true;
    case ui::ControlKind::RadioButton:
      if (what != ui::Change::Selection) return false;
      ShowCheck(hwnd, static_cast<ui::RadioButton&>(control).Checked());
      return true;
    case ui::ControlKind::UpDown:
      if (what != ui::Change::Selection) return false;
      ShowUpDown(static_cast<ui::UpDown&>(control), hwnd);
      return true;
    case ui::ControlKind::PageControl:
      if (what != ui::Change::Selection) return false;
      RebuildTabs(static_cast<ui::PageControl&>(control), hwnd);
      return true;
    case ui::ControlKind::TabSheet:
      if (what != ui::Change::Text) return false;
      // A sheet's caption appears on a tab of its parent, so the parent's whole row is rebuilt.
      // The sheet must have a page control as its parent.
      if (HWND pages = WindowOf(*parent))
        RebuildTabs(static_cast<ui::PageControl&>(*parent), pages);
      return true;
    case ui::ControlKind::RadioGroup:
      if (what == ui::Change::Enabled) {
        // The items look and act as the group does.
        EnableWindow(hwnd, control.Enabled());
        // An item is enabled only when both it and the group are, so one disabled on its own stays
        // that way when the group comes back.
        for (ui::Control* item : control.Children())
          if (HWND h = WindowOf(*item)) EnableWindow(h, control.Enabled() && item->Enabled());
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
      }
      if (what == ui::Change::Text) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
      }
      return what == ui::Change::Selection;
    case ui::ControlKind::Panel:
    case ui::ControlKind::ScrollBox:
      if (what == ui::Change::Text) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
      }
      return what == ui::Change::Selection;
    default:
      return what == ui::Change::Selection;
  }
}

// True means the window belongs to one of these controls, even if the particular code is of no
// interest; false leaves the command to the caller.
bool RouteDialogCommand(HWND child, UINT code) {
  ui::Control* control = ControlOf(child);
  if (!control) return false;
  switch (control->Kind()) {
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton:
    case ui::ControlKind::SpeedButton:
      if (code == BN_CLICKED) control->NotifyClick();
      return true;
    case ui::ControlKind::Edit:
      // An edit box sends this for text set by the program as well as for typing.
      if (code == EN_CHANGE) {
        int length = GetWindowTextLengthW(child);
        // GetWindowTextW also writes a terminating zero: "abc" needs a buffer of 4, which is cut
        // back to 3 before it is converted.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(child, text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        static_cast<ui::Edit*>(control)->NotifyEdited(Narrow(text));
      }
      return true;
    default:
      return false;
  }
}

// The result is written only when this returns true; otherwise the caller's value stands.
bool RouteDialogNotify(LPARAM lp, LRESULT& result) {
  auto* header = reinterpret_cast<NMHDR*>(lp);
  if (!header) return false;
  ui::Control* control = ControlOf(header->hwndFrom);
  if (!control) return false;
  if (control->Kind() == ui::ControlKind::PageControl && header->code == TCN_SELCHANGE) {
    // The control has already switched when this arrives. The index counts visible tabs, as
    // RebuildTabs numbered them.
    int index = static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
    static_cast<ui::PageControl*>(control)->NotifyTabSelected(index);
    result = 0;
    return true;
  }
  if (control->Kind() == ui::ControlKind::UpDown && header->code == UDN_DELTAPOS) {
    auto* change = reinterpret_cast<NMUPDOWN*>(lp);
    // iDelta is the proposed step with its sign, so a negative value steps down.
    static_cast<ui::UpDown*>(control)->NotifyStep(change->iDelta);
    // The control's own position follows ours; it does not move by itself.
    result = TRUE;
    return true;
  }
  return false;
}

}  // namespace tavlo::win32
