#pragma once
// Which notes a layer shows. Layer 0 is a note's "全階層" (on every layer)
// and the current layer's "none chosen"; 8 is the tray menu's "全層".
namespace tavlo::layers {

// Whether a note of layer shows on currentLayer, and takes part in what is
// done to the notes shown (an arrangement): notes of all layers always,
// others only when their layer is the current one.
inline bool InCurrentLayer(unsigned layer, int currentLayer) {
  return layer == 0 || currentLayer == 0 || static_cast<int>(layer) == currentLayer;
}

// Visibility after the current layer changed: the current layer's own notes
// show even when hidden; notes of all layers show unless hidden.
inline bool VisibleInLayer(unsigned layer, bool hidden, int currentLayer) {
  if (currentLayer != 0 && layer != 0) return static_cast<int>(layer) == currentLayer;
  return !hidden;
}

}  // namespace tavlo::layers
