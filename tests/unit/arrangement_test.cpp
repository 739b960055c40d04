/*
 * Checks where ArrangeLeft and ArrangeRight put notes on a 1024 by 768 screen, given the notes'
 * sizes and a vertical spacing. Notes stack downwards, and a new column starts when the next one
 * no longer fits. Both tests compare places by index, so the results must keep the order of the
 * input.
 */
#include "layers/arrangement.h"

#include <gtest/gtest.h>

namespace tavlo::layers {
namespace {

std::vector<NoteSize> Same(size_t count, int width = 177, int height = 33) {
  return std::vector<NoteSize>(count, NoteSize{width, height});
}

TEST(Arrangement, SeventeenNotesFillAColumnOfTheExampleScreen) {
  auto left = ArrangeLeft(Same(18), 1024, 768, 10);
  auto right = ArrangeRight(Same(18), 1024, 768, 10);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(left[i].left, 0);
    EXPECT_EQ(left[i].top, 43 * i);
    EXPECT_EQ(right[i].left, 1024 - 177);
    EXPECT_EQ(right[i].top, 43 * i);
  }
  // The 18th would end at 764, but with its gap at 774 > 768: a new column.
  EXPECT_EQ(left[17].left, 187);
  EXPECT_EQ(left[17].top, 0);
  EXPECT_EQ(right[17].left + 177, 837);
  EXPECT_EQ(right[17].top, 0);
}

// The gap between columns is 10 whatever the spacing: with spacing 0, a widest note of 250 puts
// the next column at 260, or from the right the 80 wide note at 1024 - 250 - 10 - 80 = 684. A
// column that would start beyond the far edge starts over at the first edge, on top of earlier
// notes.
TEST(Arrangement, ColumnsAsTables) {
  struct Case {
    const char* name;
    std::vector<NoteSize> notes;
    int spacing;
    bool fromLeft;
    std::vector<Place> expected;
  } cases[] = {
      {"spacing 0: notes touch", Same(3, 100, 50), 0, true, {{0, 0}, {0, 50}, {0, 100}}},
      {"widest note sets the next column",
       {{100, 300}, {250, 300}, {80, 300}}, 0, true, {{0, 0}, {0, 300}, {260, 0}}},
      {"from the right, widest sets the edge",
       {{100, 300}, {250, 300}, {80, 300}}, 0, false, {{924, 0}, {774, 300}, {684, 0}}},
      {"left wraps back to the first column",
       {{600, 500}, {600, 500}, {600, 500}}, 0, true, {{0, 0}, {610, 0}, {0, 0}}},
      {"right wraps back to the right edge",
       {{600, 500}, {600, 500}, {600, 500}}, 0, false, {{424, 0}, {-186, 0}, {424, 0}}},
      {"wider than the screen: first note at 0, later column negative",
       {{1200, 500}, {1200, 500}}, 0, false, {{0, 0}, {-176, 0}}},
      {"empty", {}, 10, true, {}},
  };
  for (const Case& c : cases) {
    auto places = c.fromLeft ? ArrangeLeft(c.notes, 1024, 768, c.spacing)
                             : ArrangeRight(c.notes, 1024, 768, c.spacing);
    ASSERT_EQ(places.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].left, c.expected[i].left) << c.name << " #" << i;
      EXPECT_EQ(places[i].top, c.expected[i].top) << c.name << " #" << i;
    }
  }
}

}  // namespace
}  // namespace tavlo::layers
