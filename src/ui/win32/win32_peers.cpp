/*
 * Builds the native peer for a portable control: the control's kind selects one maker, and the
 * fresh peer is started before the caller receives it as a plain ui::ControlPeer.
 */
#include "ui/win32/win32_peers.h"

#include "ui/control.h"
#include "ui/win32/win32_peer.h"

namespace tavlo::win32 {

namespace {

std::unique_ptr<Win32Peer> MakePeerOfKind(Win32Backend& backend, ui::Control& control) {
  // There is no default case, so a compiler that checks switches over enums can report a kind left
  // out here.
  switch (control.Kind()) {
    case ui::ControlKind::Form:
      return MakeFormPeer(backend, control);
    case ui::ControlKind::Label:
      return MakeLabelPeer(backend, control);
    case ui::ControlKind::Button:
      return MakeButtonPeer(backend, control);
    case ui::ControlKind::RichEdit:
      return MakeRichEditPeer(backend, control);
    case ui::ControlKind::Image:
      return MakeImagePeer(backend, control);
    case ui::ControlKind::Splitter:
      return MakeSplitterPeer(backend, control);
    case ui::ControlKind::Panel:
      return MakePanelPeer(backend, control);
    case ui::ControlKind::Edit:
      return MakeEditPeer(backend, control);
    case ui::ControlKind::CheckBox:
      return MakeCheckBoxPeer(backend, control);
    case ui::ControlKind::RadioButton:
      return MakeRadioButtonPeer(backend, control);
    case ui::ControlKind::RadioGroup:
      return MakeRadioGroupPeer(backend, control);
    case ui::ControlKind::UpDown:
      return MakeUpDownPeer(backend, control);
    case ui::ControlKind::PageControl:
      return MakePageControlPeer(backend, control);
    case ui::ControlKind::TabSheet:
      return MakeTabSheetPeer(backend, control);
    case ui::ControlKind::ScrollBox:
      return MakeScrollBoxPeer(backend, control);
    case ui::ControlKind::SpeedButton:
      return MakeSpeedButtonPeer(backend, control);
    case ui::ControlKind::HotKey:
      return MakeHotKeyPeer(backend, control);
    case ui::ControlKind::ListView:
      return MakeListViewPeer(backend, control);
  }
  // Reached when the kind matches no case; MakePeer then skips Start and hands the null on.
  return nullptr;
}

}  // namespace

std::unique_ptr<ui::ControlPeer> MakePeer(Win32Backend& backend, ui::Control& control) {
  std::unique_ptr<Win32Peer> peer = MakePeerOfKind(backend, control);
  // Start is virtual and may call MakeWindow, so it has to wait until the derived peer is fully
  // constructed. A list view makes its window here at once, a splitter only if its form's window
  // is already visible.
  if (peer) peer->Start();
  // Ownership moves to the base pointer; the virtual destructor still destroys the window.
  return peer;
}

}  // namespace tavlo::win32
