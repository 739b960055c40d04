#pragma once
// The peers: one real window per portable control, and one kind of peer per
// kind of control, each in a file of its own (win32_*_peer.cpp). A new kind of
// control adds its file, its maker below and its line in the factory.
#include <windows.h>

#include <memory>

namespace tavlo::ui {
class Control;
class ControlPeer;
}  // namespace tavlo::ui

namespace tavlo::win32 {

class Win32Backend;
class Win32Peer;

// The peer for the control's kind, started (Win32Peer::Start).
std::unique_ptr<ui::ControlPeer> MakePeer(Win32Backend& backend, ui::Control& control);

// The window procedure of every form's window class (Win32Backend::FormClass).
LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The makers, by the file of their peer.
std::unique_ptr<Win32Peer> MakeFormPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeLabelPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeImagePeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeSplitterPeer(Win32Backend& backend, ui::Control& control);
// win32_button_peers.cpp: the system's buttons.
std::unique_ptr<Win32Peer> MakeButtonPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeCheckBoxPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeRadioButtonPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeSpeedButtonPeer(Win32Backend& backend, ui::Control& control);
// win32_edit_peers.cpp: the system's edits.
std::unique_ptr<Win32Peer> MakeRichEditPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeEditPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeUpDownPeer(Win32Backend& backend, ui::Control& control);
// win32_hot_key_peer.cpp: the system's hot-key control.
std::unique_ptr<Win32Peer> MakeHotKeyPeer(Win32Backend& backend, ui::Control& control);
// win32_container_peers.cpp: the controls that hold others.
std::unique_ptr<Win32Peer> MakePanelPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeRadioGroupPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeScrollBoxPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakePageControlPeer(Win32Backend& backend, ui::Control& control);
std::unique_ptr<Win32Peer> MakeTabSheetPeer(Win32Backend& backend, ui::Control& control);
// win32_list_view_peer.cpp: the system's report view.
std::unique_ptr<Win32Peer> MakeListViewPeer(Win32Backend& backend, ui::Control& control);

}  // namespace tavlo::win32
