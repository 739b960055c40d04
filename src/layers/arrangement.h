#pragma once
// Lining notes up in columns along the left or right screen edge. Pure
// geometry: the caller decides which notes take part and moves them.
#include <vector>

namespace tavlo::layers {

struct NoteSize {
  int width = 0, height = 0;
};
struct Place {
  int left = 0, top = 0;
};

// Columns from the left edge rightwards; a column ends when the next note's
// bottom plus the spacing would pass the screen's bottom; a new column starts
// 10 pixels right of the widest note of the last one, and back at the left
// edge once the screen's width is used up.
std::vector<Place> ArrangeLeft(const std::vector<NoteSize>& notes, int screenWidth,
                               int screenHeight, int spacing);
// The same from the right edge leftwards.
std::vector<Place> ArrangeRight(const std::vector<NoteSize>& notes, int screenWidth,
                                int screenHeight, int spacing);

// Whether a note of layer takes part in the filter of currentLayer: notes of
// all layers always, others only when their layer is the current one.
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
