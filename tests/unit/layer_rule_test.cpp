/*
 * Checks which notes take part in the current layer and which of them show, from one table.
 * Current layer 0 takes in every layer listed, another one only itself and layer 0. The hidden bit
 * hides a note except in its own current layer: 3/3 hidden still shows, 3/0 hidden does not.
 */
#include "layers/layer_rule.h"

#include <gtest/gtest.h>

namespace tavlo::layers {
namespace {

TEST(LayerRules, VisibilityByCurrentLayerLayerAndHiddenBit) {
  struct Case {
    int current;
    unsigned layer;
    bool hidden, visible, takesPart;
  } cases[] = {
      {0, 0, false, true, true},  {0, 5, false, true, true},  {0, 5, true, false, true},
      {3, 0, false, true, true},  {3, 0, true, false, true},  {3, 3, true, true, true},
      {3, 3, false, true, true},  {3, 4, false, false, false}, {8, 0, false, true, true},
      {8, 2, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VisibleInLayer(c.layer, c.hidden, c.current), c.visible)
        << c.current << "/" << c.layer << "/" << c.hidden;
    EXPECT_EQ(InCurrentLayer(c.layer, c.current), c.takesPart);
  }
}

}  // namespace
}  // namespace tavlo::layers
