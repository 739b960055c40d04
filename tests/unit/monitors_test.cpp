// Keeping a window within reach of the monitors, as a table.
#include "ui/monitors.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ui/backend.h"

namespace tavlo::ui {
namespace {

// A 1024 x 768 desktop with the taskbar's 20 pixels at the bottom.
const std::vector<Monitor> kOne = {{{0, 0, 1024, 768}, {0, 0, 1024, 748}}};
// A second monitor right of the first, taller and with its taskbar on top.
const std::vector<Monitor> kTwo = {kOne[0], {{1024, -100, 2304, 924}, {1024, -60, 2304, 924}}};
// Two monitors with a gap of 80 pixels between them.
const std::vector<Monitor> kApart = {kOne[0], {{1104, 0, 2128, 768}, {1104, 0, 2128, 768}}};

// Turns a corner and a size into edges. Right and bottom lie one past the last pixel: At(423, 367,
// 177, 33) is {423, 367, 600, 400}, and a window starting at 1024 is already off a monitor that
// ends at 1024.
Rect At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// Whether a window is seen is judged by the whole monitor, taskbar included, but a moved window is
// placed inside the work area. Each coordinate moves only as far as it must: with left 500 and top
// 900, left stays and top becomes 748 - 33 = 715. A window too large for the area gets its top
// left corner. In the gap, the window from 1060 to 1090 is 36 pixels from the first monitor and 14
// from the second, so it goes to 1104.
TEST(OnScreenRule, WindowsNoMonitorShowsMoveIntoTheNearestWorkAreaOthersStay) {
  struct Case {
    const char* what;
    const std::vector<Monitor>* monitors;
    Rect window;
    std::optional<std::pair<int, int>> place;  // none: it stays
  } cases[] = {
      {"inside", &kOne, At(423, 367, 177, 33), std::nullopt},
      {"partly off the right edge", &kOne, At(1000, 300, 177, 33), std::nullopt},
      {"one pixel column on the monitor", &kOne, At(1023, 300, 177, 33), std::nullopt},
      {"one pixel row on the monitor", &kOne, At(100, 767, 177, 33), std::nullopt},
      {"behind the taskbar, on the monitor still", &kOne, At(100, 750, 177, 18), std::nullopt},
      {"just past the right edge", &kOne, At(1024, 300, 177, 33), {{847, 300}}},
      {"far right", &kOne, At(2000, 300, 177, 33), {{847, 300}}},
      {"below: above the taskbar", &kOne, At(500, 900, 177, 33), {{500, 715}}},
      {"above and left", &kOne, At(-400, -300, 100, 40), {{0, 0}}},
      {"far below and right", &kOne, At(3000, 2000, 271, 61), {{753, 687}}},
      {"larger than the work area", &kOne, At(3000, 100, 1200, 900), {{0, 0}}},
      {"on the second monitor", &kTwo, At(1500, 300, 177, 33), std::nullopt},
      {"across both", &kTwo, At(1000, 100, 177, 33), std::nullopt},
      {"right of the second", &kTwo, At(2500, 950, 177, 33), {{2127, 891}}},
      {"above the second: below its taskbar", &kTwo, At(1500, -300, 177, 33), {{1500, -60}}},
      {"second unplugged", &kOne, At(1500, 300, 177, 33), {{847, 300}}},
      {"in the gap, nearer the second", &kApart, At(1060, 100, 30, 30), {{1104, 100}}},
      {"in the gap, nearer the first", &kApart, At(1030, 100, 30, 30), {{994, 100}}},
  };
  for (const Case& c : cases) {
    std::optional<Point> place = PlaceOnAMonitor(c.window, *c.monitors);
    // A mismatch ends the whole test here, so c.place is read below only when it holds a value.
    ASSERT_EQ(place.has_value(), c.place.has_value()) << c.what;
    if (place) {
      EXPECT_EQ(std::make_pair(place->x, place->y), *c.place) << c.what;
    }
  }
  // With no monitor there is no nearest work area, so even a window far away stays where it is.
  EXPECT_FALSE(PlaceOnAMonitor(At(5000, 5000, 10, 10), {}).has_value()) << "no monitor known";
}

}  // namespace
}  // namespace tavlo::ui
