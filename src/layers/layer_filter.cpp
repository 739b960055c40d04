// The current layer, a note's layer, and the columns of the arrangement.
#include "app/main_tavlo.h"
#include "layers/arrangement.h"
#include "layers/layer_rule.h"
#include "note/def_tavlo.h"

namespace tavlo {

bool TfrmMain::LayerShown(unsigned layer) const {
  return layers::InCurrentLayer(layer, FCurrentLayer);
}

void TfrmMain::CheckCurrentLayer(int layer) {
  // Items 1-7 are the layers, the eighth is "全層".
  if (layer != 0) mnu3KaisouItems[layer == 8 ? 0 : static_cast<size_t>(layer)]->SetChecked(true);
}

// Shows or hides each window from the note's flags and the given layer, and changes no flag, so
// nothing needs saving here.
void TfrmMain::ApplyLayer(int layer) {
  for (TfrmTavlo* note : FNoteList)
    note->SetVisible(layers::VisibleInLayer(note->FFlags.Layer(), note->FFlags.Hidden(), layer));
}

void TfrmMain::mnu3Kaisou1Click(ui::MenuItem& item) {
  item.SetChecked(true);
  FCurrentLayer = static_cast<int>(item.Tag);
  SaveSettings();
  ApplyLayer(FCurrentLayer);
}

void TfrmMain::mnuAllKaisouClick(ui::MenuItem& item) {
  TfrmTavlo* note = ServedNote();
  if (!note) return;
  item.SetChecked(true);
  note->FFlags.SetLayer(static_cast<unsigned>(item.Tag));
  SaveNote(*note);
  if (!LayerShown(note->FFlags.Layer())) note->SetVisible(false);
}

void TfrmMain::ArrangeNotes(bool fromLeft) {
  std::vector<TfrmTavlo*> taking;
  std::vector<layers::NoteSize> sizes;
  for (TfrmTavlo* note : FNoteList) {
    if (!LayerShown(note->FFlags.Layer())) continue;
    taking.push_back(note);
    sizes.push_back({note->Width(), note->Height()});
  }
  ui::Size screen = App().ScreenSize();
  std::vector<layers::Place> places =
      fromLeft ? layers::ArrangeLeft(sizes, screen.width, screen.height, FArrangeSpacing)
               : layers::ArrangeRight(sizes, screen.width, screen.height, FArrangeSpacing);
  for (size_t i = 0; i < taking.size(); ++i) {
    taking[i]->SetBounds(places[i].left, places[i].top, taking[i]->Width(), taking[i]->Height());
    taking[i]->StoreShownBounds();
  }
  SaveAllNotes();
}

}  // namespace tavlo
