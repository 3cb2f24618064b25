// The placement rules: pure geometry on the monitors' rectangles.
#include "ui/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dw::ui {

namespace {

// Computed in 64 bits so that x + width cannot overflow int and the area product fits. Rectangles
// that only touch or are apart give 0.
std::int64_t Overlap(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t w =
      std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width) -
      std::max(a.x, b.x);
  const std::int64_t h =
      std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height) -
      std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the centres, in half pixels so that odd sizes stay exact.
std::int64_t CentreDistance(const ScreenRect& a, const ScreenRect& b) {
  // Doubled coordinates keep the centres whole: a rectangle at x 0 and width 3 has its centre 1.5
  // counted as 3.
  const std::int64_t dx = (2 * std::int64_t{a.x} + a.width) - (2 * std::int64_t{b.x} + b.width);
  const std::int64_t dy = (2 * std::int64_t{a.y} + a.height) - (2 * std::int64_t{b.y} + b.height);
  return dx * dx + dy * dy;
}

// The monitor the window overlaps most; ties and no overlap go to the nearest centre.
const Monitor* HomeMonitor(const ScreenRect& window, const std::vector<Monitor>& monitors) {
  const Monitor* best = nullptr;
  // bestOverlap starts below any real overlap, so the first monitor is always taken. A later one
  // replaces it only with more overlap, or the same overlap and a strictly nearer centre, so exact
  // ties stay with the earlier monitor. The result is null only for an empty list.
  std::int64_t bestOverlap = -1, bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Monitor& m : monitors) {
    const std::int64_t overlap = Overlap(window, m.area);
    const std::int64_t distance = CentreDistance(window, m.area);
    if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
      best = &m;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  return best;
}

bool IsRight(Corner c) {
  return c == Corner::TopRight || c == Corner::BottomRight;
}
bool IsBottom(Corner c) {
  return c == Corner::BottomLeft || c == Corner::BottomRight;
}

// high < low when the monitor is narrower or shorter than the window; returning low pins the
// window's top-left to the monitor's edge.
int Clamp(int value, int low, int high) {
  // A monitor smaller than the window keeps the window's top-left on it.
  return high < low ? low : std::clamp(value, low, high);
}

}  // namespace

const Monitor* PrimaryMonitor(const std::vector<Monitor>& monitors) {
  for (const Monitor& m : monitors)
    if (m.primary) return &m;
  return monitors.empty() ? nullptr : &monitors.front();
}

Place PlaceOf(const ScreenRect& window, const std::vector<Monitor>& monitors) {
  Place place;
  const Monitor* home = HomeMonitor(window, monitors);
  // Without a monitor the area is the empty rectangle at the origin, and the monitor name stays
  // empty.
  const ScreenRect area = home ? home->area : ScreenRect{};
  if (home) place.monitor = home->name;
  // Compares doubled centres: a centre exactly on the monitor's middle counts as left (or top,
  // below). On an area at 0 with width 1920, a window at 1500 with width 340 gives 3340 > 1920, so
  // right, and offsetX = 1920 - 1840 = 80.
  const bool right =
      2 * std::int64_t{window.x} + window.width > 2 * std::int64_t{area.x} + area.width;
  const bool bottom =
      2 * std::int64_t{window.y} + window.height > 2 * std::int64_t{area.y} + area.height;
  place.corner = bottom ? (right ? Corner::BottomRight : Corner::BottomLeft)
                        : (right ? Corner::TopRight : Corner::TopLeft);
  // Both offsets grow inward from the chosen corner, so a window poking past the monitor gets a
  // negative offset.
  place.offsetX = right ? (area.x + area.width) - (window.x + window.width) : window.x - area.x;
  place.offsetY = bottom ? (area.y + area.height) - (window.y + window.height) : window.y - area.y;
  return place;
}

ScreenRect WindowAt(const Place& place, int width, int height,
                    const std::vector<Monitor>& monitors) {
  const Monitor* on = nullptr;
  // With duplicate names, the last match wins; an empty place name matches an unnamed monitor.
  for (const Monitor& m : monitors)
    if (m.name == place.monitor) on = &m;
  // An unknown name keeps the corner and offsets but applies them to the primary monitor.
  if (!on) on = PrimaryMonitor(monitors);
  const ScreenRect area = on ? on->area : ScreenRect{};
  ScreenRect w{0, 0, width, height};
  w.x =
      IsRight(place.corner) ? area.x + area.width - place.offsetX - width : area.x + place.offsetX;
  w.y = IsBottom(place.corner) ? area.y + area.height - place.offsetY - height
                               : area.y + place.offsetY;
  return w;
}

ScreenRect Centred(int width, int height, const std::vector<Monitor>& monitors) {
  const Monitor* primary = PrimaryMonitor(monitors);
  const ScreenRect area = primary ? primary->area : ScreenRect{};
  // A window larger than the area gets a negative offset here.
  return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

double ShownShare(const ScreenRect& window, const std::vector<Monitor>& monitors) {
  // Counted on a grid of sample points: exact enough for a threshold, and the same on every
  // system.
  constexpr int kSamples = 64;
  // The disc is the one inscribed in the window: its diameter is the shorter side and its centre
  // the window's centre.
  const double diameter = std::min(window.width, window.height);
  if (diameter <= 0) return 0.0;
  const double radius = diameter / 2;
  const double cx = window.x + window.width / 2.0, cy = window.y + window.height / 2.0;
  int inDisc = 0, shown = 0;
  for (int j = 0; j < kSamples; ++j) {
    for (int i = 0; i < kSamples; ++i) {
      // Each sample is the centre of a cell in a 64 × 64 grid over the disc's bounding square;
      // corner cells outside the circle are skipped.
      const double dx = (i + 0.5) / kSamples * diameter - radius;
      const double dy = (j + 0.5) / kSamples * diameter - radius;
      if (dx * dx + dy * dy > radius * radius) continue;
      ++inDisc;
      const double px = cx + dx, py = cy + dy;
      for (const Monitor& m : monitors) {
        // A half-open test, converted to double before the addition so the right and bottom edges
        // cannot overflow int. The break counts a point once even where monitors overlap.
        if (px >= m.area.x && py >= m.area.y && px < 1.0 * m.area.x + m.area.width &&
            py < 1.0 * m.area.y + m.area.height) {
          ++shown;
          break;
        }
      }
    }
  }
  return inDisc == 0 ? 0.0 : static_cast<double>(shown) / inDisc;
}

ScreenRect PulledOnto(const ScreenRect& window, const std::vector<Monitor>& monitors) {
  const Monitor* home = HomeMonitor(window, monitors);
  if (!home) return window;
  const ScreenRect& a = home->area;
  ScreenRect w = window;
  // The same home monitor as PlaceOf would choose, so the pull is toward the monitor the place is
  // kept on.
  w.x = Clamp(w.x, a.x, a.x + a.width - w.width);
  w.y = Clamp(w.y, a.y, a.y + a.height - w.height);
  return w;
}

const char* CornerName(Corner corner) {
  switch (corner) {
    case Corner::TopLeft:
      return "top-left";
    case Corner::TopRight:
      return "top-right";
    case Corner::BottomLeft:
      return "bottom-left";
    case Corner::BottomRight:
      return "bottom-right";
  }
  // Reached only for a value outside the enum.
  return "top-left";
}

bool FullscreenOverWidget(const ScreenRect& widget, const ActiveWindow& active,
                          const std::vector<Monitor>& monitors) {
  // An active window with no area never counts as fullscreen.
  if (active.area.width <= 0 || active.area.height <= 0) return false;
  const Monitor* home = HomeMonitor(widget, monitors);
  if (!home) return false;
  const ScreenRect& m = home->area;
  // Edges are compared in 64 bits; the active window may be larger than the monitor on any side.
  const bool covers = active.area.x <= m.x && active.area.y <= m.y &&
                      std::int64_t{active.area.x} + active.area.width >=
                          std::int64_t{m.x} + m.width &&
                      std::int64_t{active.area.y} + active.area.height >=
                          std::int64_t{m.y} + m.height;
  if (covers) return true;
  // Both home monitors come from the same list, so comparing the pointers compares the monitors.
  return active.saysFullscreen && HomeMonitor(active.area, monitors) == home;
}

}  // namespace dw::ui
