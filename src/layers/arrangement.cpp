/*
 * Places notes top to bottom in columns and returns one Place for each size, in the same order, so
 * the caller can pair them by index. Both functions carry y and the current column's reach from
 * note to note.
 */
#include "layers/arrangement.h"

namespace tavlo::layers {

namespace {
constexpr int kColumnGap = 10;
}

std::vector<Place> ArrangeLeft(const std::vector<NoteSize>& notes, int screenWidth,
                               int screenHeight, int spacing) {
  std::vector<Place> places;
  places.reserve(notes.size());
  int x = 0, y = 0, right = 0;
  for (const NoteSize& note : notes) {
    Place place{x, y};
    y += note.height + spacing;
    // Screen 100 high, spacing 5: two notes of height 45 come to exactly 100 and share a column; a
    // third makes 150 and moves on.
    if (y > screenHeight) {
      // The gap below counts: the note starts the next column.
      x = right + kColumnGap;
      if (x > screenWidth) x = 0;
      place = {x, 0};
      y = note.height + spacing;
      // Forgets the last column's reach, which after a wrap to 0 would push the next column too
      // far right.
      right = x;
    }
    if (x + note.width > right) right = x + note.width;
    places.push_back(place);
  }
  return places;
}

std::vector<Place> ArrangeRight(const std::vector<NoteSize>& notes, int screenWidth,
                                int screenHeight, int spacing) {
  std::vector<Place> places;
  places.reserve(notes.size());
  int edge = screenWidth, y = 0, widest = 0;
  for (const NoteSize& note : notes) {
    int left = edge - note.width;
    Place place{left < 0 ? 0 : left, y};
    y += note.height + spacing;
    if (y > screenHeight) {
      y = 0;
      // An edge of 1000 and a widest note of 200 give 790 next.
      edge = edge - widest - kColumnGap;
      if (edge < 0) edge = screenWidth;
      // A note wider than the screen may start a later column off its left edge.
      place = {edge - note.width, 0};
      y = note.height + spacing;
      widest = 0;
    }
    if (note.width > widest) widest = note.width;
    places.push_back(place);
  }
  return places;
}

}  // namespace tavlo::layers
