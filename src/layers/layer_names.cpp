// The seven layer names: lines 11-17 of the settings file, shown as the
// captions of the layer items of the tray menu and of the note menu.
#include "app/main_tavlo.h"

namespace tavlo {

namespace {
constexpr size_t kFirstLayerLine = 11;
}

void TfrmMain::LoadLayerNames() {
  for (size_t layer = 1; layer <= 7; ++layer) {
    const std::string name = store::ReadSettingsLine(mmIni, kFirstLayerLine + layer - 1);
    mnu3KaisouItems[layer]->Caption = name;
    mnuKaisouItems[layer]->Caption = name;
  }
}

void TfrmMain::StoreLayerNames() {
  for (size_t layer = 1; layer <= 7; ++layer)
    mmIni.Replace(kFirstLayerLine + layer - 1, mnu3KaisouItems[layer]->Caption);
}

}  // namespace tavlo
