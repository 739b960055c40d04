// The peer of a list view: the system's report view in virtual mode, which
// asks for the text of each cell it paints, so that the rows stay in the
// control's state alone and thousands of them cost the window nothing.
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "base/win32/text.h"
#include "ui/list_view.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

class ListViewPeer final : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Notification(LPARAM lp, LRESULT& result) override;

 private:
  ui::ListView& List() const { return static_cast<ui::ListView&>(control_); }
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW,
        WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    SubclassSystemControl(hwnd);
    return hwnd;
  }
  void Created() override {
    DialogControlPeer::Created();
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    ShowColumns();
    ShowRows();
    ShowSelection();
  }
  void Show(ui::Change what) override;
  void ShowColumns();
  void ShowRows();
  void ShowSelection();
  void CellText(NMLVDISPINFOW& info) const;

  int columnsShown_ = 0;
  // While the program sets the selection, the list's reports of it are not
  // the user's.
  bool selecting_ = false;
};

void ListViewPeer::Show(ui::Change what) {
  switch (what) {
    case ui::Change::Text:
      ShowRows();
      break;
    case ui::Change::Selection:
      ShowSelection();
      break;
    case ui::Change::Appearance:
      ShowColumns();
      DialogControlPeer::Show(what);
      break;
    default:
      DialogControlPeer::Show(what);
      break;
  }
}

void ListViewPeer::ShowColumns() {
  const std::vector<ui::ListColumn>& columns = List().Columns();
  const int count = static_cast<int>(columns.size());
  // The same columns in another width are set in place: the heading does not
  // flicker while the window is resized.
  if (count != columnsShown_) {
    while (columnsShown_ > 0) SendMessageW(hwnd_, LVM_DELETECOLUMN, --columnsShown_, 0);
  }
  for (int i = 0; i < count; ++i) {
    std::wstring caption = Widen(columns[static_cast<size_t>(i)].caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = columns[static_cast<size_t>(i)].width;
    column.pszText = caption.data();
    column.iSubItem = i;
    SendMessageW(hwnd_, i < columnsShown_ ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW,
                 static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  columnsShown_ = count;
}

void ListViewPeer::ShowRows() {
  SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(List().RowCount()), 0);
  // Every row may hold other texts now, also those that kept their places.
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ListViewPeer::ShowSelection() {
  selecting_ = true;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Every row unselected, then the control's own.
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  if (int index = List().ItemIndex(); index >= 0) {
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
  }
  selecting_ = false;
}

void ListViewPeer::CellText(NMLVDISPINFOW& info) const {
  if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
  std::wstring text =
      Widen(List().Cell(info.item.iItem, static_cast<size_t>(std::max(info.item.iSubItem, 0))));
  // The list's buffer holds what fits of a longer text; the column cuts it
  // further, with an ellipsis.
  lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
}

bool ListViewPeer::Notification(LPARAM lp, LRESULT& result) {
  auto* header = reinterpret_cast<NMHDR*>(lp);
  result = 0;
  switch (header->code) {
    case LVN_GETDISPINFOW:
      CellText(*reinterpret_cast<NMLVDISPINFOW*>(lp));
      return true;
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(lp);
      if (selecting_ || !(change->uChanged & LVIF_STATE)) return true;
      bool was = change->uOldState & LVIS_SELECTED, is = change->uNewState & LVIS_SELECTED;
      if (is && !was) {
        List().NotifySelected(change->iItem);
      } else if (was && !is &&
                 SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) ==
                     -1) {
        // A click beside the rows: none is selected.
        List().NotifySelected(-1);
      }
      return true;
    }
    case NM_DBLCLK:
      List().NotifyRowDblClick(reinterpret_cast<NMITEMACTIVATE*>(lp)->iItem);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<Win32Peer> MakeListViewPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<ListViewPeer>(backend, control);
}

}  // namespace tavlo::win32
