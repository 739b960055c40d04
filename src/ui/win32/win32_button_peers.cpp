// The peers of the system's buttons: the push button of the program's
// windows, and the check boxes, radio buttons and speed buttons of its dialog.
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include <string>

#include "ui/dialog_controls.h"
#include "base/win32/text.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

class ButtonPeer final : public Win32Peer {
 public:
  using Win32Peer::Win32Peer;
  bool Command(UINT code) override {
    if (code != BN_CLICKED) return false;
    control_.NotifyClick();
    return true;
  }

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeChildWindow(0, L"BUTTON", Widen(control_.Caption()).c_str(),
                                VisibleStyle() | WS_TABSTOP | BS_PUSHBUTTON);
    SubclassSystemControl(hwnd);
    return hwnd;
  }
  bool ReportsMouse() const override { return true; }
  void UpdatePicture() override;

  UniqueBitmap picture_;
};

// A button with a glyph shows the picture instead of its caption.
void ButtonPeer::UpdatePicture() {
  const std::string& source = static_cast<ui::Button&>(control_).GlyphSource();
  picture_.reset();
  if (source.empty()) return;
  picture_ = IconBitmap(source);
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style | BS_BITMAP);
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// The dialog's buttons: a click is the control's; their other notifications
// go nowhere.
class DialogButtonPeer : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Command(UINT code) override {
    if (code == BN_CLICKED) control_.NotifyClick();
    return true;
  }
};

// A check box or a radio button: a button that shows its control's mark.
template <class Check, DWORD kStyle>
class CheckPeer final : public DialogButtonPeer {
 public:
  using DialogButtonPeer::DialogButtonPeer;

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(0, L"BUTTON", WS_TABSTOP | kStyle);
    if (hwnd) ShowCheck(hwnd);
    SubclassSystemControl(hwnd);
    return hwnd;
  }
  void Show(ui::Change what) override {
    if (what == ui::Change::Selection)
      ShowCheck(hwnd_);
    else
      DialogButtonPeer::Show(what);
  }
  void ShowCheck(HWND hwnd) const {
    SendMessageW(hwnd, BM_SETCHECK,
                 static_cast<Check&>(control_).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

// Speed buttons are pressed with the mouse only.
LRESULT CALLBACK SpeedButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      if (wp == VK_SPACE || wp == VK_RETURN || wp == ' ') return 0;
      break;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &SpeedButtonProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

class SpeedButtonPeer final : public DialogButtonPeer {
 public:
  using DialogButtonPeer::DialogButtonPeer;

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(0, L"BUTTON", BS_PUSHBUTTON);
    if (hwnd) SetWindowSubclass(hwnd, &SpeedButtonProc, 1, 0);
    return hwnd;
  }
};

}  // namespace

std::unique_ptr<Win32Peer> MakeButtonPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<ButtonPeer>(backend, control);
}

std::unique_ptr<Win32Peer> MakeCheckBoxPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<CheckPeer<ui::CheckBox, BS_CHECKBOX>>(backend, control);
}

std::unique_ptr<Win32Peer> MakeRadioButtonPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<CheckPeer<ui::RadioButton, BS_RADIOBUTTON>>(backend, control);
}

std::unique_ptr<Win32Peer> MakeSpeedButtonPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<SpeedButtonPeer>(backend, control);
}

}  // namespace tavlo::win32
