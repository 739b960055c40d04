// The peers of the controls that hold others: panels, radio groups, scroll
// boxes, page controls and their sheets. The controls inside report to their
// form, which hands every child's notification to the child's peer.
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "ui/dialog_controls.h"
#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

// Gives each control that holds others a window and keeps that window in step with its control.
// Messages to the program's own container classes go through one window procedure to the peer's
// virtual Handle, where a derived peer acts first and passes the rest to its base; painting then
// reaches PaintOn. Changes travel the other way: the control's change arrives in Show, or in
// ChildChanged when a child of a scroll box changed. Page controls differ, being system tab
// controls whose tabs are rebuilt from the sheets. Scroll boxes hold the one piece of lasting
// state, the scroll position, which the children's window positions must follow.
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

// A window of the program's own class, one class per kind, in its control's
// colour.
class ContainerPeer : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  // Overrides handle their own messages and must hand the others on to this one, or forwarding,
  // background and painting stop working.
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // ContainerClass runs as an argument, so the class is registered before the window is made from
  // it.
  HWND MakeContainerWindow(const wchar_t* className, DWORD exStyle = 0) {
    return MakeDialogWindow(exStyle, ContainerClass(backend_.Instance(), className),
                            WS_CLIPCHILDREN);
  }
  // The window shows no text by itself; a caption appears only where PaintOn draws it, so new text
  // needs just a repaint.
  void Show(ui::Change what) override {
    if (what == ui::Change::Text)
      InvalidateRect(hwnd_, nullptr, TRUE);
    else
      DialogControlPeer::Show(what);
  }
  // What the container draws over its colour.
  virtual void PaintOn(HDC, const RECT&) {}

 private:
  static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static const wchar_t* ContainerClass(HINSTANCE instance, const wchar_t* name);
};

// Registers the class the first time a name is asked for and finds it again afterwards. The class
// has no background brush, because the colour differs by control and Handle fills it in.
const wchar_t* ContainerPeer::ContainerClass(HINSTANCE instance, const wchar_t* name) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, name, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A resize repaints the whole window; otherwise an edge drawn at the old size would be left
    // standing inside the new one.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &ContainerProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
  }
  return name;
}

LRESULT CALLBACK ContainerPeer::ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* peer = static_cast<ContainerPeer*>(Win32Peer::FromHandle(hwnd));
  // Messages that arrive while no peer is tied to the window, such as those sent during its
  // creation, get the system's default handling.
  if (!peer) return DefWindowProcW(hwnd, msg, wp, lp);
  return peer->Handle(msg, wp, lp);
}

LRESULT ContainerPeer::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
      // The controls inside report to their form, which routes every child's
      // notification the same way.
      return SendMessageW(GetAncestor(hwnd_, GA_ROOT), msg, wp, lp);
    // Returning 1 tells the system that the background is done. WS_CLIPCHILDREN keeps this fill
    // off the windows inside.
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(control_.Color())));
      FillRect(reinterpret_cast<HDC>(wp), &r, brush.get());
      return 1;
    }
    case WM_PAINT: {
      PaintDC paint(hwnd_);
      RECT r;
      // PaintOn gets the whole client area, not just the part to be repainted, since edges are
      // placed by the full size.
      GetClientRect(hwnd_, &r);
      PaintOn(paint.get(), r);
      return 0;
    }
    case WM_SETCURSOR:
      // A child's own pointer shape (the sizing cursors over the preview label).
      if (LOWORD(lp) == HTCLIENT) {
        // The system asks the parent before the child, and wp names the window under the pointer.
        // Only a direct child with a cursor of its own is answered here; TRUE then stops the
        // child's default handling from putting the arrow back.
        Win32Peer* over = FromHandle(reinterpret_cast<HWND>(wp));
        if (over && over->Control().Parent() == &control_ &&
            over->Control().Cursor() != ui::crDefault) {
          SetCursor(LoadCursorW(nullptr, CursorResource(over->Control().Cursor())));
          return TRUE;
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

class PanelPeer final : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;

 private:
  HWND MakeWindow() override { return MakeContainerWindow(L"TPanel"); }
  // Other bevel values draw nothing. The copy is there because DrawEdge takes a rectangle it may
  // change.
  void PaintOn(HDC dc, const RECT& area) override {
    RECT r = area;
    auto& panel = static_cast<ui::Panel&>(control_);
    if (panel.BevelOuter() == ui::Bevel::Raised) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    if (panel.BevelOuter() == ui::Bevel::Lowered) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  }
};

// A frame with the caption in its top edge around the group's buttons.
class RadioGroupPeer final : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;

 private:
  HWND MakeWindow() override { return MakeContainerWindow(L"TRadioGroup"); }
  void Show(ui::Change what) override;
  void PaintOn(HDC dc, const RECT& r) override;
};

// An item is enabled only when both it and the group are, so enabling the group leaves an item
// disabled on its own account as it was. The final repaint redraws the caption in its normal or
// grey colour.
void RadioGroupPeer::Show(ui::Change what) {
  if (what != ui::Change::Enabled) return ContainerPeer::Show(what);
  // The items look and act as the group does.
  EnableWindow(hwnd_, control_.Enabled());
  for (ui::Control* item : control_.Children())
    if (HWND h = WindowOf(*item)) EnableWindow(h, control_.Enabled() && item->Enabled());
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void RadioGroupPeer::PaintOn(HDC dc, const RECT& r) {
  // Selected before measuring, so that the extent is that of the text as drawn.
  SelectedObject font(dc, backend_.FontHandle(control_.Font()));
  std::wstring caption = Widen(control_.Caption());
  SIZE extent{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
  RECT frame = r;
  // The top edge runs through the middle of the caption: with text 16 high, the frame starts at 8.
  frame.top = extent.cy / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!caption.empty()) {
    // Clears a gap in the edge, two pixels wider than the text on both sides. A caption 60 wide is
    // drawn from 10 to 70 and the gap runs from 8 to 72. Without a caption the edge stays
    // unbroken.
    RECT text{8, 0, 8 + extent.cx + 4, extent.cy};
    UniqueBrush brush(CreateSolidBrush(Win32Backend::ToColorRef(control_.Color())));
    FillRect(dc, &text, brush.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(control_.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    TextOutW(dc, 10, 0, caption.c_str(), static_cast<int>(caption.size()));
  }
}

// Shows scroll bars when the children reach past its client area, and places
// their windows at their positions less its scroll position.
class ScrollBoxPeer final : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override;
  bool ChildChanged(Win32Peer& child, ui::Change what) override;
  POINT ChildOffset() const override { return scroll_; }

 private:
  HWND MakeWindow() override { return MakeContainerWindow(L"TScrollBox", WS_EX_CLIENTEDGE); }
  void PlaceChild(ui::Control& child);
  void UpdateScrollBars();
  void Scroll(int bar, WPARAM wp);

  POINT scroll_{0, 0};
};

// Carries out moves and visibility changes itself and returns true; other changes return false.
// The child is placed first, then the bars are worked out anew, which may shift all the children
// once more.
bool ScrollBoxPeer::ChildChanged(Win32Peer& child, ui::Change what) {
  if (what == ui::Change::Bounds) {
    PlaceChild(child.Control());
    child.Moved();
    UpdateScrollBars();
    return true;
  }
  if (what == ui::Change::Visible) {
    ShowWindow(child.Handle(), child.Control().Visible() ? SW_SHOWNA : SW_HIDE);
    UpdateScrollBars();
    return true;
  }
  return false;
}

void ScrollBoxPeer::PlaceChild(ui::Control& child) {
  HWND hwnd = WindowOf(child);
  if (!hwnd) return;
  SetWindowPos(hwnd, nullptr, child.Left() - scroll_.x, child.Top() - scroll_.y, DrawnWidth(child),
               DrawnHeight(child), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fits the bars to the visible children, then takes over whatever position the system left. The
// range ends at the extent less one and the page is the client size, so the furthest position is
// extent less client: children reaching 500 in a client 300 wide give 0 to 499, page 300, furthest
// position 200.
void ScrollBoxPeer::UpdateScrollBars() {
  HWND hwnd = hwnd_;
  if (!hwnd) return;
  int right = 0, bottom = 0;
  for (ui::Control* child : control_.Children()) {
    if (!child->Visible()) continue;
    right = std::max(right, child->Left() + child->Width());
    bottom = std::max(bottom, child->Top() + child->Height());
  }
  // Showing one bar narrows the room for the other: settle it in two rounds.
  for (int round = 0; round < 2; ++round) {
    RECT client{};
    // Measured anew each round. With children 290 wide and 400 high in a 300 by 300 client, round
    // one shows only the vertical bar; if that takes 17 pixels, 283 remain and round two adds the
    // horizontal one.
    GetClientRect(hwnd, &client);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // A range of 0 to 0 hides the bar and brings its position back to 0.
    si.nMax = right > client.right ? right - 1 : 0;
    si.nPage = right > client.right ? static_cast<UINT>(client.right) : 0;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    si.nMax = bottom > client.bottom ? bottom - 1 : 0;
    si.nPage = bottom > client.bottom ? static_cast<UINT>(client.bottom) : 0;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  POINT before = scroll_;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_POS;
  // Changing the range or page can pull the position back. A box scrolled to 200 of 500 whose
  // client grows from 300 to 400 ends at 100, and the children must follow.
  GetScrollInfo(hwnd, SB_HORZ, &si);
  scroll_.x = si.nPos;
  GetScrollInfo(hwnd, SB_VERT, &si);
  scroll_.y = si.nPos;
  if (scroll_.x != before.x || scroll_.y != before.y)
    for (ui::Control* child : control_.Children()) PlaceChild(*child);
}

// Moves the bar and then the children, hidden ones included, so that they are in place when shown
// again. Requests not listed in the switch change nothing.
void ScrollBoxPeer::Scroll(int bar, WPARAM wp) {
  HWND hwnd = hwnd_;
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
      // Taken from the scroll info because the message itself carries only 16 bits of the
      // position.
      pos = si.nTrackPos;
      break;
    default:
      return;
  }
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, TRUE);
  // Read back because the system limits the position to the range: with a furthest position of
  // 200, a line down from 196 asks for 204 and gets 200.
  GetScrollInfo(hwnd, bar, &si);
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = si.nPos;
  for (ui::Control* child : control_.Children()) PlaceChild(*child);
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT ScrollBoxPeer::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      UpdateScrollBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Zero means the box's own bar; a scroll bar control would give its window handle here.
      if (lp == 0) {
        Scroll(msg == WM_HSCROLL ? SB_HORZ : SB_VERT, wp);
        return 0;
      }
      break;
    default:
      break;
  }
  return ContainerPeer::Handle(msg, wp, lp);
}

// Makes the tabs afresh in the order of VisibleTabs, so a tab's index is its sheet's place in that
// list. The selection stays -1 when the active page is not in it. Setting it by message sends no
// TCN_SELCHANGE, so a rebuild does not come back as a user's choice.
void RebuildTabs(ui::PageControl& pages, HWND hwnd) {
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
  SendMessageW(hwnd, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The system's tab control; the sheets are windows of their own above it.
class PageControlPeer final : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Notification(LPARAM lp, LRESULT& result) override {
    if (reinterpret_cast<NMHDR*>(lp)->code != TCN_SELCHANGE) return false;
    // The notification comes after the change, so this is the newly chosen tab, counted among the
    // visible tabs.
    int index = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    static_cast<ui::PageControl&>(control_).NotifyTabSelected(index);
    result = 0;
    return true;
  }

 private:
  HWND MakeWindow() override {
    // The clipping styles keep the tab control from painting over the sheets.
    HWND hwnd = MakeDialogWindow(0, WC_TABCONTROLW, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP);
    SubclassSystemControl(hwnd);
    return hwnd;
  }
  void Show(ui::Change what) override {
    if (what == ui::Change::Selection)
      RebuildTabs(static_cast<ui::PageControl&>(control_), hwnd_);
    else
      DialogControlPeer::Show(what);
  }
};

// A sheet's caption is its tab's.
class TabSheetPeer final : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;

 private:
  HWND MakeWindow() override { return MakeContainerWindow(L"TTabSheet"); }
  void Show(ui::Change what) override {
    if (what != ui::Change::Text) return DialogControlPeer::Show(what);
    // The parent must be a page control, as the cast relies on it. One changed caption rebuilds
    // the whole row of tabs.
    if (HWND pages = WindowOf(*control_.Parent()))
      RebuildTabs(static_cast<ui::PageControl&>(*control_.Parent()), pages);
  }
};

}  // namespace

// The peer classes are local to this file; these functions hand them out as Win32Peer, owned by
// the caller.
std::unique_ptr<Win32Peer> MakePanelPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<PanelPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeRadioGroupPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<RadioGroupPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeScrollBoxPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<ScrollBoxPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakePageControlPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<PageControlPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeTabSheetPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<TabSheetPeer>(backend, control);
}

}  // namespace tavlo::win32
