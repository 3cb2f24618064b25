// The tip and the menu on a desktop of several monitors: each stays whole on the monitor the
// pointer is on, also beside a monitor's edge next to another monitor and on monitors at
// negative coordinates.
#include "ui/tip_placement.h"

#include <gtest/gtest.h>

namespace dw::ui {
namespace {

// The primary, a smaller one to its right, and one to the left of and above it.
const std::vector<Monitor> kThree = {{"DP-1", {0, 0, 1920, 1080}, true},
                                     {"HDMI-1", {1920, 0, 1280, 1024}, false},
                                     {"DP-2", {-1280, -200, 1280, 1024}, false}};

// True when r lies wholly within area. The sums are compared with <= because x + width is one past
// the last pixel.
bool Inside(const ScreenRect& r, const ScreenRect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
         r.y + r.height <= area.y + area.height;
}

// At scale 1 the tip sits 12 right of and 20 below the pointer, so (500,400) gives (512,420); at
// scale 2 the offsets are 24 and 40. Near a right edge the tip's right side meets the monitor's
// edge, so at 3190 the edge is 1920 + 1280 = 3200 and x is 3200 - 150 = 3050. Near a bottom edge
// the tip moves above, ending 4 pixels over the pointer: 991 + 20 = 1011 against a pointer at
// 1015. A tip larger than the monitor starts at the monitor's top-left.
TEST(TipPlacement, StaysOnThePointersMonitor) {
  struct Case {
    const char* what;
    int px, py, width, height;
    double scale;
    ScreenRect at;
  } cases[] = {
      {"middle of the primary", 500, 400, 150, 20, 1, {512, 420, 150, 20}},
      {"second monitor, by its left edge", 1925, 500, 150, 20, 1, {1937, 520, 150, 20}},
      {"second monitor, by its right edge", 3190, 400, 150, 20, 1, {3050, 420, 150, 20}},
      {"second monitor, by its bottom (shorter than the primary)",
       2500,
       1015,
       150,
       20,
       1,
       {2512, 991, 150, 20}},
      {"primary, by the edge next to the second", 1915, 500, 150, 20, 1, {1770, 520, 150, 20}},
      {"primary, its bottom-right pixel", 1919, 1079, 150, 20, 1, {1770, 1055, 150, 20}},
      {"negative monitor, by its top-left", -1275, -195, 150, 20, 1, {-1263, -175, 150, 20}},
      {"negative monitor, by its bottom-right", -5, 820, 150, 20, 1, {-150, 796, 150, 20}},
      {"larger than the monitor: top-left on it", 2500, 500, 1500, 1100, 1, {1920, 0, 1500, 1100}},
      {"twice the distance at scale 2", 2000, 300, 150, 20, 2, {2024, 340, 150, 20}},
  };
  // With an empty monitor list, the plain offset is used with no clamping.
  for (const Case& c : cases)
    EXPECT_EQ(PlaceTip(c.px, c.py, c.width, c.height, kThree, c.scale), c.at) << c.what;
  // No monitor known: below and right of the pointer.
  EXPECT_EQ(PlaceTip(2500, 400, 150, 20, {}, 1), (ScreenRect{2512, 420, 150, 20}));
}

// The monitors in kThree do not overlap, so the monitor being walked is the one the pointer is on.
// Each is sampled every 37 by 31 pixels at both scales.
TEST(TipPlacement, WholeOnItsMonitorAndOffThePointerEverywhere) {
  for (const Monitor& m : kThree)
    for (double scale : {1.0, 2.0})
      for (int px = m.area.x; px < m.area.x + m.area.width; px += 37)
        for (int py = m.area.y; py < m.area.y + m.area.height; py += 31) {
          const ScreenRect r = PlaceTip(px, py, 300, 40, kThree, scale);
          ASSERT_TRUE(Inside(r, m.area)) << m.name << " " << px << "," << py << " at " << scale;
          // Uses half-open ranges, matching the edge convention of Inside.
          const bool covers = px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height;
          ASSERT_FALSE(covers) << m.name << " " << px << "," << py << " at " << scale;
        }
}

// A menu starts at the pointer itself, with no offset and no flip. It is only pushed left or up
// until it fits: at (3150,1000) that gives 3200 - 200 = 3000 and 1024 - 150 = 874.
TEST(TipPlacement, MenuPushedBackInsideThePointersMonitor) {
  struct Case {
    const char* what;
    int px, py, width, height;
    ScreenRect at;
  } cases[] = {
      {"at the pointer", 500, 400, 200, 150, {500, 400, 200, 150}},
      {"second monitor, by its left edge", 1925, 500, 200, 150, {1925, 500, 200, 150}},
      {"second monitor, its bottom-right corner", 3150, 1000, 200, 150, {3000, 874, 200, 150}},
      {"primary, by the edge next to the second", 1900, 1050, 200, 150, {1720, 930, 200, 150}},
      {"negative monitor, by its right edge", -10, -190, 200, 150, {-200, -190, 200, 150}},
      {"larger than the monitor: top-left on it", -100, 700, 1400, 1100, {-1280, -200, 1400, 1100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceMenu(c.px, c.py, c.width, c.height, kThree), c.at) << c.what;
  // With no monitors known, the point is kept as given, however far out it lies.
  EXPECT_EQ(PlaceMenu(5000, 6000, 200, 150, {}), (ScreenRect{5000, 6000, 200, 150}));
}

// (1990,1030) is about 6 pixels below HDMI-1 but about 70 to the right of the primary, so HDMI-1
// is nearer.
TEST(TipPlacement, APointerBetweenMonitorsTakesTheNearest) {
  // Below the shorter second monitor, beside the taller primary.
  EXPECT_EQ(MonitorAt(1990, 1030, kThree)->name, "HDMI-1");
  // Here the primary is 20 pixels away, while HDMI-1 is farther both across and down.
  EXPECT_EQ(MonitorAt(1910, 1100, kThree)->name, "DP-1");
  // (-1,-1) lies inside DP-2, whose area spans x from -1280 up to 0 and y from -200 up to 824.
  EXPECT_EQ(MonitorAt(-1, -1, kThree)->name, "DP-2");
  EXPECT_EQ(MonitorAt(0, 0, {}), nullptr);
}

// The wrap width is 400 times the scale, so 1.25 gives 500.
TEST(TipPlacement, WrapWidthFollowsTheScale) {
  EXPECT_EQ(TipWrapWidth(1), 400);
  EXPECT_EQ(TipWrapWidth(1.25), 500);
  EXPECT_EQ(TipWrapWidth(2), 800);
}

}  // namespace
}  // namespace dw::ui
