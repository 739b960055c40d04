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

}  // namespace tavlo::layers
