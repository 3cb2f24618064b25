/*
 * Places the tip and the right-click menu on the monitor under the pointer. MonitorAt takes the
 * monitor whose area is nearest the pointer by squared distance, so a pointer in a gap between
 * monitors still gets one. PlaceTip shifts into that monitor's coordinates for the one-screen
 * overload and shifts the result back, while PlaceMenu clamps the pointer's point directly.
 */
#include "ui/tip_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ui/interaction/text_rules.h"
#include "ui/scale.h"

namespace dw::ui {

namespace {

// Squared distance from the point to the nearest pixel of the rectangle (0 inside it).
std::int64_t DistanceTo(int x, int y, const ScreenRect& r) {
  // The last pixel column and row, in 64 bits so that x + width cannot overflow.
  const std::int64_t right = std::int64_t{r.x} + r.width - 1;
  const std::int64_t bottom = std::int64_t{r.y} + r.height - 1;
  const std::int64_t dx = x < r.x ? std::int64_t{r.x} - x : (x > right ? x - right : 0);
  const std::int64_t dy = y < r.y ? std::int64_t{r.y} - y : (y > bottom ? y - bottom : 0);
  return dx * dx + dy * dy;
}

int Keep(int value, int low, int high) {
  return high < low ? low : std::clamp(value, low, high);
}

}  // namespace

const Monitor* MonitorAt(int x, int y, const std::vector<Monitor>& monitors) {
  const Monitor* best = nullptr;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Monitor& m : monitors) {
    const std::int64_t d = DistanceTo(x, y, m.area);
    // Strictly smaller, so on a tie the earlier monitor in the list stays; a point inside an area
    // scores 0.
    if (d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

ScreenRect PlaceTip(int pointerX, int pointerY, int width, int height,
                    const std::vector<Monitor>& monitors, double scale) {
  const Monitor* on = MonitorAt(pointerX, pointerY, monitors);
  if (!on) {
    constexpr int kFar = std::numeric_limits<int>::max() / 2;  // no edge to keep off
    const TipPlace p = PlaceTip(pointerX, pointerY, width, height, kFar, kFar, scale);
    return {p.x, p.y, width, height};
  }
  // The one-screen rule, in the coordinates of the pointer's monitor.
  const ScreenRect& a = on->area;
  const TipPlace p =
      PlaceTip(pointerX - a.x, pointerY - a.y, width, height, a.width, a.height, scale);
  return {a.x + p.x, a.y + p.y, width, height};
}

ScreenRect PlaceMenu(int pointerX, int pointerY, int width, int height,
                     const std::vector<Monitor>& monitors) {
  ScreenRect r{pointerX, pointerY, width, height};
  if (const Monitor* on = MonitorAt(pointerX, pointerY, monitors)) {
    const ScreenRect& a = on->area;
    // Example: a 1920-wide monitor at x 1920 and a 200-wide menu with the pointer at x 3800 give x
    // 3640; a menu wider than the monitor gets x 1920.
    r.x = Keep(r.x, a.x, a.x + a.width - width);
    r.y = Keep(r.y, a.y, a.y + a.height - height);
  }
  return r;
}

int TipWrapWidth(double scale) {
  return Scaled(kTipWrapWidth, scale);
}

}  // namespace dw::ui
