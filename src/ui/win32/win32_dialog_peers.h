#pragma once
// The Win32 side of the dialog controls (ui/dialog_controls.h). The common
// peer (win32_peers.cpp) asks here first for the kinds of those controls.
#include <windows.h>

#include "ui/control.h"

namespace tavlo::win32 {

// A window is never less than zero wide or high, whatever size its control
// holds: a control may keep a size below zero that the user gave it.
inline int DrawnWidth(const ui::Control& control) { return control.Width() < 0 ? 0 : control.Width(); }
inline int DrawnHeight(const ui::Control& control) {
  return control.Height() < 0 ? 0 : control.Height();
}

class Win32Backend;
class Win32Peer;

bool IsDialogControl(ui::ControlKind kind);
// The window of a dialog control, child of its parent's window.
HWND CreateDialogControlWindow(Win32Backend& backend, ui::Control& control);
// Shows a change of a dialog control, or of a control inside a scroll box;
// false when the common peer is to show it.
bool DialogControlChanged(Win32Peer& peer, ui::Change what);
// A child's WM_COMMAND notification, as the form receives it; true when handled.
bool RouteDialogCommand(HWND child, UINT code);
// A child's WM_NOTIFY, as the form receives it; true when handled, with the
// message's result.
bool RouteDialogNotify(LPARAM lp, LRESULT& result);

}  // namespace tavlo::win32
