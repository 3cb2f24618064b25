// The placement rules on made-up monitor layouts: corner and offset kept, a lost monitor
// replaced by the primary's same corner, the visible share of the disc and the pull back, and
// when a fullscreen program is in front of the widget.
#include "ui/placement.h"

#include <gtest/gtest.h>

namespace dw::ui {
namespace {

const std::vector<Monitor> kTwo = {{"DP-1", {0, 0, 1920, 1080}, true},
                                   {"HDMI-1", {1920, 0, 1280, 1024}, false}};

TEST(Placement, KeepsTheCornerNearestTheCentreAndTheOffsetInward) {
  struct Case {
    ScreenRect window;
    Place place;
  } cases[] = {
      {{20, 30, 340, 341}, {"DP-1", Corner::TopLeft, 20, 30}},
      {{1920 - 340 - 10, 40, 340, 341}, {"DP-1", Corner::TopRight, 10, 40}},
      {{5, 1080 - 341 - 7, 340, 341}, {"DP-1", Corner::BottomLeft, 5, 7}},
      {{1920 + 1280 - 340, 1024 - 341, 340, 341}, {"HDMI-1", Corner::BottomRight, 0, 0}},
      // Mostly on the second monitor, a little over the edge of the first.
      {{1900, 100, 340, 341}, {"HDMI-1", Corner::TopLeft, -20, 100}},
      // Wholly off every monitor: the nearest one, offsets outward negative.
      {{-500, -400, 340, 341}, {"DP-1", Corner::TopLeft, -500, -400}},
  };
  for (const Case& c : cases) {
    const Place place = PlaceOf(c.window, kTwo);
    EXPECT_EQ(place, c.place) << c.window.x << "," << c.window.y;
    EXPECT_EQ(WindowAt(place, 340, 341, kTwo), c.window);
  }
}

TEST(Placement, StaysInItsCornerWhenTheResolutionChanges) {
  const Place place = PlaceOf({1920 - 340 - 10, 1080 - 341 - 10, 340, 341}, kTwo);
  const std::vector<Monitor> smaller = {{"DP-1", {0, 0, 1280, 1024}, true}};
  EXPECT_EQ(WindowAt(place, 340, 341, smaller), (ScreenRect{1280 - 350, 1024 - 351, 340, 341}));
}

TEST(Placement, ALostMonitorGivesTheSameCornerOfThePrimary) {
  const Place place{"HDMI-1", Corner::TopRight, 12, 34};
  const std::vector<Monitor> onlyFirst = {{"eDP-1", {0, 0, 1600, 900}, false},
                                          {"DP-1", {1600, 0, 1920, 1080}, true}};
  EXPECT_EQ(WindowAt(place, 340, 341, onlyFirst),
            (ScreenRect{1600 + 1920 - 12 - 340, 34, 340, 341}));
  // Without a primary, the first monitor stands in.
  const std::vector<Monitor> noPrimary = {{"eDP-1", {0, 0, 1600, 900}, false}};
  EXPECT_EQ(WindowAt(place, 340, 341, noPrimary), (ScreenRect{1600 - 12 - 340, 34, 340, 341}));
}

TEST(Placement, CentredOnThePrimaryTruncated) {
  EXPECT_EQ(Centred(340, 341, kTwo), (ScreenRect{790, 369, 340, 341}));
  const std::vector<Monitor> second = {{"A", {0, 0, 1281, 1025}, false},
                                       {"B", {1281, 0, 1281, 1025}, true}};
  EXPECT_EQ(Centred(340, 341, second), (ScreenRect{1281 + 470, 342, 340, 341}));
}

TEST(Placement, ShownShareOfTheDisc) {
  const std::vector<Monitor> one = {{"A", {0, 0, 1280, 1024}, true}};
  EXPECT_DOUBLE_EQ(ShownShare({100, 100, 340, 341}, one), 1.0);
  EXPECT_DOUBLE_EQ(ShownShare({2000, 100, 340, 341}, one), 0.0);
  EXPECT_NEAR(ShownShare({1280 - 170, 100, 340, 340}, one), 0.5, 0.02);  // half over the edge
  // A quarter: the disc's centre on the monitor's bottom-right corner.
  EXPECT_NEAR(ShownShare({1280 - 170, 1024 - 170, 340, 340}, one), 0.25, 0.02);
  // The gap between two monitors of different heights shows nothing.
  EXPECT_LT(ShownShare({1920 + 1280 - 170, 1024 - 60, 340, 341}, kTwo), 0.1);
  EXPECT_DOUBLE_EQ(ShownShare({0, 0, 340, 341}, {}), 0.0);
}

TEST(Placement, PulledOntoTheMonitorItOverlapsMost) {
  const std::vector<Monitor> one = {{"A", {0, 0, 1280, 1024}, true}};
  EXPECT_EQ(PulledOnto({1200, -300, 340, 341}, one), (ScreenRect{1280 - 340, 0, 340, 341}));
  EXPECT_EQ(PulledOnto({100, 100, 340, 341}, one), (ScreenRect{100, 100, 340, 341}));
  EXPECT_EQ(PulledOnto({5000, 5000, 340, 341}, kTwo),
            (ScreenRect{1920 + 1280 - 340, 1024 - 341, 340, 341}));
  // A monitor smaller than the window keeps its top-left on it.
  const std::vector<Monitor> tiny = {{"T", {0, 0, 200, 200}, true}};
  EXPECT_EQ(PulledOnto({-50, 500, 340, 341}, tiny), (ScreenRect{0, 0, 340, 341}));
  EXPECT_EQ(PulledOnto({7, 8, 340, 341}, {}), (ScreenRect{7, 8, 340, 341}));
}

TEST(Placement, AFullscreenWindowMattersOnlyOnTheWidgetsMonitor) {
  const ScreenRect onFirst{100, 100, 340, 341}, onSecond{2400, 300, 340, 341};
  // Mostly on the second monitor, a little on the first.
  const ScreenRect straddling{1920 - 100, 100, 340, 341};
  struct Case {
    const char* what;
    ScreenRect widget;
    ActiveWindow active;
    bool aside;
  } cases[] = {
      {"covers the widget's monitor", onFirst, {{0, 0, 1920, 1080}, false}, true},
      {"covers it with a frame around", onFirst, {{-4, -24, 1928, 1108}, false}, true},
      {"says fullscreen on the widget's monitor, short of a panel",
       onFirst,
       {{0, 0, 1920, 1050}, true},
       true},
      {"says fullscreen on the second, the widget's monitor",
       onSecond,
       {{1920, 0, 1280, 1024}, true},
       true},
      {"says fullscreen on the other monitor", onFirst, {{1920, 0, 1280, 1024}, true}, false},
      {"covers the other monitor", onFirst, {{1920, 0, 1280, 1024}, false}, false},
      {"fullscreen on the monitor the widget only touches",
       straddling,
       {{0, 0, 1920, 1080}, true},
       false},
      {"big but not the whole monitor", onFirst, {{0, 0, 1919, 1080}, false}, false},
      {"maximised below a panel", onFirst, {{0, 30, 1920, 1050}, false}, false},
      {"no window", onFirst, {{0, 0, 0, 0}, true}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FullscreenOverWidget(c.widget, c.active, kTwo), c.aside) << c.what;
  EXPECT_FALSE(FullscreenOverWidget(onFirst, {{0, 0, 1920, 1080}, true}, {}));
}

}  // namespace
}  // namespace dw::ui
