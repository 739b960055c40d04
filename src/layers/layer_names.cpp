// The seven layer names: kept in the settings file (format/settings_lines.h),
// shown as the captions of the layer items of the tray menu and of the note
// menu.
#include "app/main_tavlo.h"

namespace tavlo {

std::array<std::string, format::kLayerNameCount> TfrmMain::LayerNames() const {
  std::array<std::string, format::kLayerNameCount> names;
  for (size_t layer = 1; layer <= names.size(); ++layer)
    names[layer - 1] = mnu3KaisouItems[layer]->Caption;
  return names;
}

void TfrmMain::SetLayerNames(const std::array<std::string, format::kLayerNameCount>& names) {
  for (size_t layer = 1; layer <= names.size(); ++layer) {
    mnu3KaisouItems[layer]->Caption = names[layer - 1];
    mnuKaisouItems[layer]->Caption = names[layer - 1];
  }
  // The notes list names each note's layer.
  NotesChanged();
}

void TfrmMain::StoreLayerNames() { format::WriteLayerNames(LayerNames(), mmIni); }

}  // namespace tavlo
