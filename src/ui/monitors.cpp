/*
 * Decides whether a window has to move and where to, by integer geometry on the rectangles passed
 * in. PlaceOnAMonitor first asks AnyMonitorShows, then lets NearestMonitor pick a target and
 * PlaceInside shift the window into it, each axis on its own. Showing and nearness are measured
 * against a monitor's full bounds, but the new place against its work area, so a window lying
 * wholly over a docked bar counts as shown and stays.
 */
#include "ui/monitors.h"

#include <algorithm>
#include <cstdint>

#include "ui/backend.h"

namespace tavlo::ui {

namespace {

// The width (or height) the two ranges share; 0 when they do not meet.
std::int64_t Overlap(int from1, int to1, int from2, int to2) {
  // Widened to 64 bits before subtracting, since coordinates far apart could overflow an int;
  // ranges that do not meet give a negative difference, raised to 0.
  return std::max<std::int64_t>(0, std::int64_t{std::min(to1, to2)} - std::max(from1, from2));
}

// How far apart two ranges are; 0 when they meet or overlap.
std::int64_t Gap(int from1, int to1, int from2, int to2) {
  if (to1 <= from2) return std::int64_t{from2} - to1;
  if (to2 <= from1) return std::int64_t{from1} - to2;
  return 0;
}

// For example, 1900 to 2100 in an area from 0 to 1920 is 200 long and sticks out at the far end,
// so it starts at 1920 - 200 = 1720.
int Inside(int from, int to, int areaFrom, int areaTo) {
  std::int64_t size = std::int64_t{to} - from;
  if (size >= std::int64_t{areaTo} - areaFrom || from < areaFrom) return areaFrom;
  if (to > areaTo) return static_cast<int>(areaTo - size);
  return from;
}

}  // namespace

bool AnyMonitorShows(const Rect& window, const std::vector<Monitor>& monitors) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
    return Overlap(window.left, window.right, m.bounds.left, m.bounds.right) > 0 &&
           Overlap(window.top, window.bottom, m.bounds.top, m.bounds.bottom) > 0;
  });
}

const Monitor* NearestMonitor(const Rect& window, const std::vector<Monitor>& monitors) {
  const Monitor* best = nullptr;
  std::int64_t bestArea = 0, bestDistance = 0;
  for (const Monitor& m : monitors) {
    const Rect& b = m.bounds;
    std::int64_t area = Overlap(window.left, window.right, b.left, b.right) *
                        Overlap(window.top, window.bottom, b.top, b.bottom);
    std::int64_t dx = Gap(window.left, window.right, b.left, b.right);
    std::int64_t dy = Gap(window.top, window.bottom, b.top, b.bottom);
    std::int64_t distance = dx * dx + dy * dy;
    // As soon as either monitor overlaps the window, area alone decides; distance counts only
    // between two that miss it. Both comparisons are strict, which keeps the earlier monitor on a
    // tie.
    bool better = !best || (area > 0 || bestArea > 0 ? area > bestArea : distance < bestDistance);
    if (better) {
      best = &m;
      bestArea = area;
      bestDistance = distance;
    }
  }
  return best;
}

Point PlaceInside(const Rect& window, const Rect& area) {
  return {Inside(window.left, window.right, area.left, area.right),
          Inside(window.top, window.bottom, area.top, area.bottom)};
}

std::optional<Point> PlaceOnAMonitor(const Rect& window, const std::vector<Monitor>& monitors) {
  if (AnyMonitorShows(window, monitors)) return std::nullopt;
  const Monitor* nearest = NearestMonitor(window, monitors);
  if (!nearest) return std::nullopt;
  return PlaceInside(window, nearest->workArea);
}

}  // namespace tavlo::ui
