// The four buttons against the real control model: counts, captions, tips, the weather
// timer's period, the beep, and the applied window alpha, at both ends of each range.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "settings/settings_buttons.h"
#include "support/fake_desktop.h"
#include "ui/main_layout.h"
#include "weather/background_refresh.h"
#include "weather/weather_freshness.h"

namespace dw {
namespace {

using ui::name::kPeriodDown;
using ui::name::kPeriodUp;
namespace prop = ui::prop;

// Wires a Widget to the real main-layout control model, a desktop fake that records beeps and
// applied alphas, an offline network and a GUI thread the test drives by hand. The widget is
// declared last because members are built in declaration order, and it binds references to every
// member above it.
struct Fixture {
  ui::ControlModel controls{ui::MainLayout()};
  testing::FakeDesktop desktop;
  testing::OfflineInet inet;
  // A refresh count of 2 minutes and a transparency level of 255 are the starting points the tests
  // below step away from.
  Settings settings{2, 255};  // as the created handler leaves them
  testing::ManualGuiThread gui;
  BackgroundRefresh weatherRefresh{gui};
  WeatherFreshness freshness;
  Widget widget{controls, desktop, inet, settings, weatherRefresh, freshness};

  // Captions and tips are stored in GBK, so each reader converts them to UTF-8 before they are
  // compared with this file's UTF-8 literals.
  std::string DownCaption() const {
    return platform::GbkToUtf8(controls.ReadText(kPeriodDown, prop::kButtonCaption));
  }
  std::string UpCaption() const {
    return platform::GbkToUtf8(controls.ReadText(kPeriodUp, prop::kButtonCaption));
  }
  std::string DownTip() const {
    return platform::GbkToUtf8(controls.ReadText(kPeriodDown, prop::kButtonTip));
  }
  std::string UpTip() const {
    return platform::GbkToUtf8(controls.ReadText(kPeriodUp, prop::kButtonTip));
  }
  // The weather timer's period is in milliseconds: the minute count times 60000, so 3 minutes
  // reads back as 180000.
  std::int64_t WeatherPeriod() const {
    return controls.ReadInt(ui::name::kWeatherTimer, prop::kTimerPeriod);
  }
};

TEST(RefreshPeriod, DownFromStartGoesToOneMinuteAndRewritesBothTips) {
  Fixture f;
  OnRefreshPeriodDown(f.widget);
  EXPECT_EQ(f.settings.RefreshMinutes, 1);
  EXPECT_EQ(f.DownCaption(), "1分");
  EXPECT_EQ(f.UpCaption(), "1分");
  EXPECT_EQ(f.DownTip(), "降低时钟周期,当前:1分钟刷新一次");
  EXPECT_EQ(f.UpTip(), "增加时钟周期,当前:1分钟刷新一次");
  EXPECT_EQ(f.WeatherPeriod(), 60000);
  EXPECT_EQ(f.desktop.beeps, 0);
}

// The second click finds the count already at the lower bound of 1, so it beeps once and leaves
// the count, captions, tips and timer as the first click set them.
TEST(RefreshPeriod, DownAtOneMinuteBeepsAndKeepsCountAndTimer) {
  Fixture f;
  OnRefreshPeriodDown(f.widget);
  OnRefreshPeriodDown(f.widget);
  EXPECT_EQ(f.desktop.beeps, 1);
  EXPECT_EQ(f.settings.RefreshMinutes, 1);
  EXPECT_EQ(f.DownCaption(), "1分");
  EXPECT_EQ(f.UpCaption(), "1分");
  EXPECT_EQ(f.DownTip(), "降低时钟周期,当前:1分钟刷新一次");
  EXPECT_EQ(f.WeatherPeriod(), 60000);
}

TEST(RefreshPeriod, UpFromStartGoesToThreeMinutes) {
  Fixture f;
  OnRefreshPeriodUp(f.widget);
  EXPECT_EQ(f.settings.RefreshMinutes, 3);
  EXPECT_EQ(f.DownCaption(), "3分");
  EXPECT_EQ(f.UpCaption(), "3分");
  EXPECT_EQ(f.UpTip(), "增加时钟周期,当前:3分钟刷新一次");
  EXPECT_EQ(f.DownTip(), "降低时钟周期,当前:3分钟刷新一次");
  EXPECT_EQ(f.WeatherPeriod(), 180000);
}

// 2 + 119 clicks reaches 121, and 121 × 60000 = 7260000 ms. At the top a further click up changes
// nothing, while a click down still works: 120 × 60000 = 7200000.
TEST(RefreshPeriod, UpperEndIs121AndDownStillWorksThere) {
  Fixture f;
  for (int i = 0; i < 119; ++i) OnRefreshPeriodUp(f.widget);
  EXPECT_EQ(f.settings.RefreshMinutes, 121);
  EXPECT_EQ(f.WeatherPeriod(), 7260000);
  OnRefreshPeriodUp(f.widget);  // nothing past the top
  EXPECT_EQ(f.settings.RefreshMinutes, 121);
  EXPECT_EQ(f.UpCaption(), "121分");
  OnRefreshPeriodDown(f.widget);
  EXPECT_EQ(f.settings.RefreshMinutes, 120);
  EXPECT_EQ(f.WeatherPeriod(), 7200000);
  EXPECT_EQ(f.DownCaption(), "120分");
}

// For a count outside 1 to 121, neither button moves it or writes anything. The timer period stays
// at 0 and the down caption keeps the layout's own text.
TEST(RefreshPeriod, CountsOutsideTheRangeAreLeftAlone) {
  for (std::int32_t start : {0, -3, 122}) {
    Fixture f;
    f.settings.RefreshMinutes = start;
    OnRefreshPeriodDown(f.widget);
    OnRefreshPeriodUp(f.widget);
    EXPECT_EQ(f.settings.RefreshMinutes, start);
    EXPECT_EQ(f.WeatherPeriod(), 0);
    EXPECT_EQ(f.DownCaption(), "天气↓");
  }
}

// Each click moves the level by 25. Up from 255 would give 280 and down from 30 would give 5; both
// are outside the applied range, so the level stays put and no alpha is sent.
TEST(Transparency, StepsWithinTheAppliedRangeOnly) {
  struct Step {
    bool down;
    int level;         // the level after the click
    int appliedCount;  // how many alphas the window has been given so far
  } steps[] = {
      {false, 255, 0},  // up from the start: would leave the range, nothing happens
      {true, 230, 1},  {true, 205, 2}, {true, 180, 3}, {true, 155, 4},
      {true, 130, 5},  {true, 105, 6}, {true, 80, 7},  {true, 55, 8},
      {true, 30, 9},   {true, 30, 9},  // 5 would be below the range: the level stays at 30
      {false, 55, 10},                 // the very next click up applies again
  };
  Fixture f;
  for (const Step& s : steps) {
    if (s.down) {
      OnTransparencyDown(f.widget);
    } else {
      OnTransparencyUp(f.widget);
    }
    EXPECT_EQ(f.settings.TransparencyLevel, s.level);
    // The count of applied alphas is asserted before back() is read, so an empty record is never
    // indexed.
    ASSERT_EQ(static_cast<int>(f.desktop.alphas.size()), s.appliedCount);
    if (s.appliedCount > 0) {
      EXPECT_EQ(f.desktop.alphas.back(), s.level);
    }
  }
}

// ApplyTransparency accepts 10 through 255 inclusive. 9, 256 and -20 are dropped without reaching
// the desktop, so only two alphas are recorded.
TEST(Transparency, ApplyHonoursTheBoundsExactly) {
  Fixture f;
  for (int level : {9, 10, 255, 256, -20}) ApplyTransparency(f.widget, level);
  EXPECT_EQ(f.desktop.alphas, (std::vector<int>{10, 255}));
}

}  // namespace
}  // namespace dw
