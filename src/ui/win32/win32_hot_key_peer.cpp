// The peer of the dialog's hot-key fields: the system's hot-key control
// (msctls_hotkey32), which shows a key with its modifiers as the user presses
// them.
#include <windows.h>
// commctrl.h needs windows.h before it.
#include <commctrl.h>

#include "base/win32/text.h"
#include "ui/dialog_controls.h"
#include "ui/win32/accessible_name.h"
#include "ui/win32/win32_backend.h"
#include "ui/win32/win32_peer.h"
#include "ui/win32/win32_peers.h"

namespace tavlo::win32 {

namespace {

// The keys whose scan code comes with the extended flag: the control names
// them right only when told so.
bool ExtendedKey(std::uint16_t key) {
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK:
      return true;
    default:
      return false;
  }
}

class HotKeyPeer final : public DialogControlPeer {
 public:
  using DialogControlPeer::DialogControlPeer;
  bool Command(UINT code) override {
    if (code == EN_CHANGE) Report();
    return true;
  }

 private:
  HWND MakeWindow() override {
    HWND hwnd = MakeDialogWindow(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, WS_TABSTOP);
    if (!hwnd) return nullptr;
    // A key alone, or with Shift alone, would take that key from every
    // program's typing: the control makes it Ctrl+Alt with that key.
    SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
                 MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    ShowValue(hwnd);
    SetWindowSubclass(hwnd, &HotKeyPeer::KeysProc, 1, reinterpret_cast<DWORD_PTR>(this));
    return hwnd;
  }
  void Show(ui::Change what) override {
    if (what == ui::Change::Selection)
      ShowValue(hwnd_);
    else
      DialogControlPeer::Show(what);
  }
  void ShowValue(HWND hwnd) const {
    const ui::ShortCut& value = static_cast<const ui::HotKey&>(control_).Value();
    WORD modifiers = value.modifiers;
    if (ExtendedKey(value.key)) modifiers |= HOTKEYF_EXT;
    SendMessageW(hwnd, HKM_SETHOTKEY, MAKEWORD(value.key, modifiers), 0);
  }
  // What the control holds now, into the control's state.
  void Report() {
    auto word = static_cast<WORD>(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0));
    ui::ShortCut value = ui::ShortCut::FromWord(word);
    value.modifiers &= ui::ShortCut::kAllModifiers;
    static_cast<ui::HotKey&>(control_).NotifyEdited(value);
  }
  // Not every change is told by EN_CHANGE (Backspace, which empties the
  // control, is not): after each key the control has handled, what it holds
  // is read again.
  static LRESULT CALLBACK KeysProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                   DWORD_PTR data) {
    if (msg == WM_NCDESTROY) {
      RemoveWindowSubclass(hwnd, &HotKeyPeer::KeysProc, 1);
      return DefSubclassProc(hwnd, msg, wp, lp);
    }
    auto* peer = reinterpret_cast<HotKeyPeer*>(data);
    // The control has no caption: a screen reader says what the key does.
    if (msg == WM_GETOBJECT && static_cast<DWORD>(lp) == static_cast<DWORD>(OBJID_CLIENT) &&
        !peer->control_.AccessibleName().empty())
      if (LRESULT named = AccessibleObjectNamed(hwnd, wp, Widen(peer->control_.AccessibleName())))
        return named;
    LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    switch (msg) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_CHAR:
        if (IsWindow(hwnd)) peer->Report();
        break;
      default:
        break;
    }
    return result;
  }
};

}  // namespace

std::unique_ptr<Win32Peer> MakeHotKeyPeer(Win32Backend& backend, ui::Control& control) {
  return std::make_unique<HotKeyPeer>(backend, control);
}

}  // namespace tavlo::win32
