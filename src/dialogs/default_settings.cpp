// The defaults for new notes, set in the properties dialog's first tab: size,
// font, colour, button mode, arrangement spacing and hiding at start-up.
#include <algorithm>

#include "app/main_tavlo.h"
#include "base/convert.h"
#include "dialogs/prop_tavlo.h"

namespace tavlo {

namespace {
constexpr int kMinDefaultWidth = 30;
constexpr int kMinDefaultHeight = 20;

// The main window is out of sight while the dialog is open and comes back
// afterwards, only if it was visible, also when the use ends in a failure.
class HiddenMainWindow {
 public:
  explicit HiddenMainWindow(TfrmMain& main) : main_(main), wasVisible_(main.Visible()) {
    main_.SetVisible(false);
  }
  ~HiddenMainWindow() {
    if (wasVisible_) main_.SetVisible(true);
  }
  HiddenMainWindow(const HiddenMainWindow&) = delete;
  HiddenMainWindow& operator=(const HiddenMainWindow&) = delete;

 private:
  TfrmMain& main_;
  bool wasVisible_;
};

// The hot keys reach no one while the dialog is open, so that the user can
// press them into its hot-key fields; they come back, as they are then, when
// it closes.
class HotKeysHeld {
 public:
  explicit HotKeysHeld(TfrmMain& main) : main_(main) { main_.UnregisterHotKeys(); }
  ~HotKeysHeld() {
    main_.App().Guard([this] {
      main_.RegisterHotKeys();
      main_.TellRefusedHotKeys();
    });
  }
  HotKeysHeld(const HotKeysHeld&) = delete;
  HotKeysHeld& operator=(const HotKeysHeld&) = delete;

 private:
  TfrmMain& main_;
};
}  // namespace

void TfrmMain::btPropClick() {
  HiddenMainWindow hidden(*this);
  HotKeysHeld held(*this);
  TfrmPropTavlo& dialog = App().CreateForm<TfrmPropTavlo>(*this);
  DialogRelease release(App(), dialog);
  dialog.lbSize.SetFont(FontDialog1.Font);
  dialog.lbSize.SetParentFont(false);
  dialog.lbSize.SetColor(ColorDialog1.Color);
  dialog.edHaba.SetText(IntToStr(FDefaultWidth));
  dialog.edTakasa.SetText(IntToStr(FDefaultHeight));
  dialog.lbSize.SetWidth(FDefaultWidth);
  dialog.lbSize.SetHeight(FDefaultHeight);
  if (FDefaultButtonMode == 1) dialog.cbButton.SetChecked(true);
  dialog.cbVisible.SetChecked(FHideAtStartup);
  dialog.UpDownKankaku.SetPosition(FArrangeSpacing);
  ShowPcSettings(dialog);
  dialog.ShowOnlyTab(dialog.TabSheet1, 1);
  if (dialog.ShowModal() != ui::mrOk) return;
  FontDialog1.Font = dialog.lbSize.Font();
  ColorDialog1.Color = dialog.lbSize.Color();
  FDefaultWidth = std::max(dialog.lbSize.Width(), kMinDefaultWidth);
  FDefaultHeight = std::max(dialog.lbSize.Height(), kMinDefaultHeight);
  FDefaultButtonMode = dialog.cbButton.Checked() ? 1 : 0;
  FHideAtStartup = dialog.cbVisible.Checked();
  FArrangeSpacing = dialog.UpDownKankaku.Position();
  TakePcSettings(dialog);
  SaveSettings();
}

void TfrmMain::mnu3SetteiClick() { btPropClick(); }

}  // namespace tavlo
