// The peers of the system's edits: the note's multi-line editor, the dialog's
// one-line edits, and the up-down that steps the number in one of them.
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

class RichEditPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  bool Command(UINT code) override {
    if (code != EN_CHANGE) return false;
    // The typed text becomes the control's state before anything reads it.
    control_.NotifyText(Narrow(WindowText(hwnd_)));
    return true;
  }

 private:
  HWND MakeWindow() override;
  void Show(ui::Change what) override;
  // The mouse in the editor reaches the program: a button's release commits
  // the text.
  bool ReportsMouse() const override { return true; }
  // None: the editor's right button commits the text.
  void ContextMenu(LPARAM) override {}
};

HWND RichEditPeer::MakeWindow() {
  HWND hwnd = MakeChildWindow(
      WS_EX_CLIENTEDGE, L"EDIT", Widen(control_.Caption()).c_str(),
      VisibleStyle() | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL);
  SubclassSystemControl(hwnd);
  // The control's own default limit (30,000 characters under Wine, 32,767
  // on Windows) would cut a paste and refuse typing long before a note is
  // full, without a word. At its maximum (0), the program's limit on a
  // note's text, checked when the editor closes, alone decides.
  if (hwnd) SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
  return hwnd;
}

void RichEditPeer::Show(ui::Change what) {
  if (what != ui::Change::Selection) return Win32Peer::Show(what);
  auto& edit = static_cast<ui::RichEdit&>(control_);
  // The program counts bytes of its UTF-8 text; the control counts UTF-16 units.
  const std::string& text = edit.Caption();
  auto unitsBefore = [&text](int byteOffset) {
    return static_cast<int>(Utf16Offset(text, static_cast<size_t>(std::max(byteOffset, 0))));
  };
  int start = unitsBefore(edit.SelStart());
  int end = unitsBefore(edit.SelStart() + edit.SelLength());
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

class EditPeer final : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Command(UINT code) override {
    if (code == EN_CHANGE) static_cast<ui::Edit&>(control_).NotifyEdited(Narrow(WindowText(hwnd_)));
    return true;
  }

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(WS_EX_CLIENTEDGE, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL);
    SubclassSystemControl(hwnd);
    return hwnd;
  }
};

// Its arrows step the control's number; the window follows the control.
class UpDownPeer final : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Notification(LPARAM lp, LRESULT& result) override {
    auto* change = reinterpret_cast<NMUPDOWN*>(lp);
    if (change->hdr.code != UDN_DELTAPOS) return false;
    static_cast<ui::UpDown&>(control_).NotifyStep(change->iDelta);
    // The control's own position follows ours; it does not move by itself.
    result = TRUE;
    return true;
  }

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(0, UPDOWN_CLASSW, 0);
    if (hwnd) ShowPosition(hwnd);
    return hwnd;
  }
  void Show(ui::Change what) override {
    if (what == ui::Change::Selection)
      ShowPosition(hwnd_);
    else
      DialogControlPeer::Show(what);
  }
  void ShowPosition(HWND hwnd) const {
    auto& upDown = static_cast<const ui::UpDown&>(control_);
    SendMessageW(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(upDown.Min()),
                 static_cast<LPARAM>(upDown.Max()));
    SendMessageW(hwnd, UDM_SETPOS32, 0, static_cast<LPARAM>(upDown.Position()));
  }
};

}  // namespace

std::unique_ptr<Win32Peer> MakeRichEditPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<RichEditPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeEditPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<EditPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeUpDownPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<UpDownPeer>(backend, control);
}

}  // namespace tavlo::win32
