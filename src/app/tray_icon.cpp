// The notification-area icon: the way back to a hidden main window, and the
// program's menu.
#include "app/main_tavlo.h"

namespace tavlo {

namespace {
constexpr std::intptr_t kLeftButtonDown = 513;
constexpr std::intptr_t kRightButtonDown = 516;
}  // namespace

void TfrmMain::AddTrayIcon() { App().GetBackend().AddTrayIcon(*this, WM_TRAYNOTIFY, "Tavlo"); }

void TfrmMain::RemoveTrayIcon() { App().GetBackend().RemoveTrayIcon(); }

void TfrmMain::WMTrayNotify(std::intptr_t mouseMessage) {
  if (mouseMessage == kLeftButtonDown) {
    ShowMainWindow();
  } else if (mouseMessage == kRightButtonDown) {
    // New note and settings are offered here only while the window and its
    // buttons are out of sight.
    mnu3New->Visible = !Visible();
    mnu3Settei->Visible = !Visible();
    ui::Point cursor = App().CursorPos();
    if (Visible()) BringOnScreen(*this);
    SetForeground();
    ui::Application::NestedLoop nested(App());
    App().GetBackend().Popup(PopupMenu3, cursor.x, cursor.y);
  }
}

void TfrmMain::ShowMainWindow() {
  // Hiding first and showing again brings the window to the front even when
  // it was already visible.
  SetVisible(false);
  App().ProcessMessages();
  SetVisible(true);
  SetForeground();
}

void TfrmMain::btHideClick() { SetVisible(false); }

}  // namespace tavlo
