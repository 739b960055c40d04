#pragma once
// Where the monitors are, and the rule that keeps a window within reach: a
// window that no monitor shows at all (its monitor was unplugged, the
// resolution shrank, it was saved in a remote session with other screens) is
// moved, keeping its size, into the work area of the monitor nearest to it.
// A window that some monitor shows, even in part, stays where it is.
#include <optional>
#include <vector>

namespace tavlo::ui {

struct Point;

// Screen coordinates; right and bottom are just outside.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Monitor {
  Rect bounds;    // the whole monitor
  Rect workArea;  // without the taskbar and other bars docked to its edges
  bool operator==(const Monitor&) const = default;
};

// True when some monitor shows at least one pixel of the rectangle.
bool AnyMonitorShows(const Rect& window, const std::vector<Monitor>& monitors);

// The monitor nearest to the rectangle: the one it overlaps most, or, when it
// overlaps none, the one at the shortest distance; the first of equals.
// None when there are no monitors.
const Monitor* NearestMonitor(const Rect& window, const std::vector<Monitor>& monitors);

// The top-left corner that keeps the window's size and puts it inside the
// area with the shortest move; a window larger than the area is placed at
// the area's left or top edge.
Point PlaceInside(const Rect& window, const Rect& area);

// Where a window must go to be seen: none when a monitor shows it already
// (or there are no monitors to go to), else its place in the work area of
// the nearest monitor.
std::optional<Point> PlaceOnAMonitor(const Rect& window, const std::vector<Monitor>& monitors);

}  // namespace tavlo::ui
