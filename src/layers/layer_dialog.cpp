// The layer tab of the properties dialog: the seven layer names and the
// current layer, taken over only with OK.
#include "app/main_tavlo.h"
#include "dialogs/prop_tavlo.h"

namespace tavlo {

void TfrmMain::btKaisouClick() {
  SetVisible(false);
  struct ShowAgain {
    TfrmMain& main;
    ~ShowAgain() { main.SetVisible(true); }
  } showAgain{*this};
  TfrmPropTavlo& dialog = App().CreateForm<TfrmPropTavlo>(*this);
  DialogRelease release(App(), dialog);
  for (size_t layer = 1; layer <= 7; ++layer)
    dialog.edKaisou[layer]->SetText(mnu3KaisouItems[layer]->Caption);
  // A layer outside 0-7 (from an edited settings file) checks no button.
  if (FCurrentLayer >= 0 && FCurrentLayer <= 7)
    dialog.rbKaisou[static_cast<size_t>(FCurrentLayer)]->SetChecked(true);
  dialog.lbKaisouAll.SetTag(FCurrentLayer);
  dialog.ShowOnlyTab(dialog.TabSheet5, 6);
  if (dialog.ShowModal() != ui::mrOk) return;
  std::array<std::string, format::kLayerNameCount> names;
  for (size_t layer = 1; layer <= names.size(); ++layer)
    names[layer - 1] = dialog.edKaisou[layer]->Text();
  SetLayerNames(names);
  FCurrentLayer = static_cast<int>(dialog.lbKaisouAll.Tag());
  StoreLayerNames();
  SaveSettings();
  // "全層" is the eighth item.
  size_t position = FCurrentLayer == 0 ? 7 : static_cast<size_t>(FCurrentLayer - 1);
  if (position < Mnu3MainKaisou->Count()) Mnu3MainKaisou->Item(position).SetChecked(true);
  ApplyLayer(FCurrentLayer);
}

}  // namespace tavlo
