// The created handler's steps in order, the event wiring and the state line, on fakes of the
// desktop and the web.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/widget_scale.h"
#include "assets/assets.h"
#include "platform/codepage.h"
#include "support/fake_desktop.h"
#include "support/recording_inet.h"
#include "ui/main_layout.h"
#include "ui/properties.h"
#include "weather/background_refresh.h"
#include "weather/weather_freshness.h"

namespace dw {
namespace {

using Log = std::vector<std::string>;

// Records each desktop call as one log line, so the tests can check the order of steps. WakeAfter
// drops its callback, so nothing scheduled through it ever runs.
class LoggingDesktop : public shell::Desktop {
 public:
  explicit LoggingDesktop(Log& log) : log_(log) {}
  void Beep() override { log_.push_back("beep"); }
  void SetWindowAlpha(int level) override { log_.push_back("alpha " + std::to_string(level)); }
  void SetWindowShape(const std::vector<shell::ShapeRect>& rects) override {
    log_.push_back("shape " + std::to_string(rects.size()));
  }
  void WakeAfter(int, std::function<void()>) override {}

 private:
  Log& log_;
};

// The refresh runs on a thread of its own: the web's calls are counted, not logged with the
// GUI thread's steps.
class CountingInet : public test::RecordingInet {
 public:
  // Connections are made to fail, so every refresh in these tests ends as a network failure. The
  // count is atomic because the refresh thread increments it while the test thread reads it.
  CountingInet() { failConnect = true; }
  platform::InetHandle Open(const char* agent, int access, const char* proxy, const char* bypass,
                            std::uint32_t flags) override {
    ++opens;
    return RecordingInet::Open(agent, access, proxy, bypass, flags);
  }
  std::atomic<int> opens{0};
};

// Logs each property write as the control's name and the property number. This lets a test compare
// the exact sequence of writes to the control model.
class LoggingObserver : public ui::ControlObserver {
 public:
  LoggingObserver(Log& log, const ui::ControlModel& model) : log_(log), model_(model) {}
  void OnPropertyChanged(int control, int number) override {
    log_.push_back(std::string(model_.Record(control).name) + " " + std::to_string(number));
  }

 private:
  Log& log_;
  const ui::ControlModel& model_;
};

// Members are built in declaration order. The log comes before the desktop and the observer that
// hold references to it, the GUI thread comes before the refresh that posts to it, and everything
// comes before the widget that binds to it all. The constructor attaches the observer, so every
// write after construction is logged.
struct Fixture {
  Log log;
  ui::ControlModel controls{ui::MainLayout()};
  LoggingDesktop desktop{log};
  CountingInet inet;
  Settings settings;
  LoggingObserver observer{log, controls};
  testing::ManualGuiThread gui;
  BackgroundRefresh weatherRefresh{gui};
  WeatherFreshness freshness;
  Widget widget{controls, desktop, inet, settings, weatherRefresh, freshness};
  Fixture() { controls.SetObserver(&observer); }
};

TEST(CreatedHandler, RunsItsStepsInOrderAndStartsTheWeatherTimer) {
  Fixture f;
  OnMainWindowCreated(f.widget);
  // A snapshot taken as the handler returns, so any later log entries can only come from the
  // background refresh.
  Log steps = f.log;
  // The weather refresh was started, in the background: the handler did not wait for it.
  // When it ends, failed, only the weather controls' tips change.
  ASSERT_TRUE(f.weatherRefresh.FinishWithin(std::chrono::seconds(10)));
  EXPECT_GE(f.inet.opens.load(), 1);
  // The four tip writes, three labels then the icon, each logged with the tip property number
  // 1000.
  const Log tips = {"标签_天气1 1000", "标签_实时 1000", "标签_天气2 1000", "图片框2 1000"};
  // After the snapshot, the log holds only the four tip writes: the failed refresh changed no
  // caption and no picture.
  EXPECT_EQ(Log(f.log.begin() + static_cast<long>(steps.size()), f.log.end()), tips);
  // The text is compared in UTF-8 after converting back from GBK; rfind with position 0 returns 0
  // only when the tip starts with that prefix.
  EXPECT_EQ(platform::GbkToUtf8(f.controls.ReadText(ui::name::kWeatherIcon, ui::prop::kPicTip))
                .rfind("尚无天气:", 0),
            0u);
  // First the weather controls' tips say that the weather is on its way.
  ASSERT_GE(steps.size(), tips.size() + 3);
  // The handler begins by showing the empty freshness record, which produces the same four tip
  // writes.
  EXPECT_EQ(Log(steps.begin(), steps.begin() + 4), tips);
  steps.erase(steps.begin(), steps.begin() + 4);
  // The number of shape rectangles depends on the layout, so only its prefix and that it is
  // non-zero are checked before the entry is normalised.
  EXPECT_EQ(steps[1].rfind("shape ", 0), 0u) << steps[1];
  EXPECT_NE(steps[1], "shape 0");
  steps[1] = "shape";
  const Log expected = {
      "时钟1 8",      "shape",         "时钟_天气 8",  "图片框1 10",
      "标签_time 17", "标签_time1 17", "标签_day 17",  "标签_day1 17",
      "标签_day1 16", "标签_day2 17",  "标签_day2 16", "图片框2 9",
  };
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(f.settings.RefreshMinutes, 2);
  EXPECT_EQ(f.settings.TransparencyLevel, 255);
  EXPECT_EQ(f.controls.ReadInt(ui::name::kClockTimer, ui::prop::kTimerPeriod), 1000);
  // A 2-minute refresh period gives a weather timer of 2 × 60 × 1000 = 120000 ms.
  EXPECT_EQ(f.controls.ReadInt(ui::name::kWeatherTimer, ui::prop::kTimerPeriod), 120000);
  auto gif = assets::AnimationPicture();
  EXPECT_EQ(f.controls.Picture(f.controls.IndexOf(ui::name::kAnimation)),
            ByteSet(gif.begin(), gif.end()));
  EXPECT_EQ(f.controls.ReadInt(ui::name::kCreditTop, ui::prop::kLabelBackground), 0x444444);
  EXPECT_EQ(f.controls.ReadInt(ui::name::kCreditBottom, ui::prop::kLabelTextColour), 0xF0E6DF);
  EXPECT_EQ(f.controls.ReadInt(ui::name::kWeatherIcon, ui::prop::kPicBackground), 0xF0E6DF);
  // A failed first refresh leaves the weather labels as the layout has them.
  f.gui.RunPosted();
  // Because the first refresh failed, the temperature label still holds the layout's placeholder
  // caption.
  EXPECT_EQ(f.controls.ReadText(ui::name::kWeatherTemp, ui::prop::kLabelCaption), Gbk("NN℃"));
  // With no alpha given, the summary reports alpha=none; the look defaults to light when none is
  // passed.
  EXPECT_EQ(StateSummary(f.widget, std::nullopt),
            "refresh_minutes=2 transparency_level=255 weather_period_ms=120000 "
            "clock_period_ms=1000 scale=1 alpha=none look=light");
  EXPECT_TRUE(StateSummary(f.widget, std::nullopt, ui::Look::Dark).ends_with(" look=dark"));
}

TEST(WidgetScale, AChangeOfScaleMovesTheControlsAndReshapesTheWindow) {
  WidgetScale scale(1);
  ui::ControlModel controls(scale.Controls());
  testing::FakeDesktop desktop;
  CountingInet inet;
  Settings settings;
  testing::ManualGuiThread gui;
  BackgroundRefresh weatherRefresh{gui};
  WeatherFreshness freshness;
  Widget widget{controls, desktop, inet, settings, weatherRefresh, freshness, scale.Scale()};
  controls.WriteProperty(ui::name::kTime, ui::prop::kLabelCaption, Gbk("08:15"));
  const int time = controls.IndexOf(ui::name::kTime);
  const ui::ControlRecord before = controls.Record(time);

  // The shape's extents for each scale: its bounding box.
  auto extents = [&] {
    // The bounding box is taken as the largest right edge and the largest bottom edge over all
    // rectangles.
    int right = 0, bottom = 0;
    for (const shell::ShapeRect& r : desktop.shape) {
      right = std::max(right, r.x + r.width);
      bottom = std::max(bottom, r.y + r.height);
    }
    return std::pair{right, bottom};
  };
  // The edge's coverage comes with the shape, over the whole window at its scale.
  auto edgeSize = [&] {
    return desktop.edge ? std::pair{desktop.edge->width, desktop.edge->height} : std::pair{0, 0};
  };
  ApplyWindowShape(widget);
  // At scale 1 the edge covers the whole 340 × 341 window.
  EXPECT_EQ(edgeSize(), (std::pair{340, 341}));
  const auto small = extents();
  // Changing to the current scale returns false and changes nothing.
  EXPECT_FALSE(scale.ChangeTo(1, widget));  // the scale already: nothing
  ASSERT_TRUE(scale.ChangeTo(2, widget));
  EXPECT_EQ(widget.scale, 2);
  // At scale 2 both sides double: 340 × 2 = 680 and 341 × 2 = 682.
  EXPECT_EQ((std::pair{scale.Window().width, scale.Window().height}), (std::pair{680, 682}));
  const ui::ControlRecord& after = controls.Record(time);
  EXPECT_EQ((std::pair{after.left, after.width}), (std::pair{before.left * 2, before.width * 2}));
  EXPECT_EQ(after.font.height, before.font.height * 2);
  EXPECT_EQ(controls.ReadText(ui::name::kTime, ui::prop::kLabelCaption), Gbk("08:15"));
  const auto large = extents();
  EXPECT_EQ(edgeSize(), (std::pair{680, 682}));
  // The scaled shape may differ from exactly double by up to 2 pixels on each side.
  EXPECT_NEAR(large.first, small.first * 2, 2);
  EXPECT_NEAR(large.second, small.second * 2, 2);
  EXPECT_EQ(scale.Background().size(), assets::BackgroundPicture2x().size());
  EXPECT_TRUE(scale.ChangeTo(1.5, widget));
  EXPECT_EQ(scale.Window().width, 510);
  // At scale 1.5: 340 × 1.5 = 510, and 341 × 1.5 = 511.5, which comes out as 512.
  EXPECT_EQ(edgeSize(), (std::pair{510, 512}));
  // A control's left edge is scaled and then rounded with lround.
  EXPECT_EQ(controls.Record(time).left, std::lround(before.left * 1.5));
  EXPECT_NE(StateSummary(widget, std::nullopt).find(" scale=1.5 "), std::string::npos);
}

// Periodic routes must name timers, and every other route must name a SuperBtn control. Exactly
// six routes exist.
TEST(EventWiring, EveryRouteNamesAControlOfTheRightClass) {
  ui::ControlModel controls{ui::MainLayout()};
  for (const EventRoute& r : EventWiring()) {
    int i = controls.IndexOf(r.control);
    ASSERT_GE(i, 0) << r.control;
    EXPECT_EQ(controls.Record(i).cls, r.event == shell::ControlEvent::Periodic
                                          ? ui::ControlClass::Timer
                                          : ui::ControlClass::SuperBtn)
        << r.control;
  }
  EXPECT_EQ(EventWiring().size(), 6u);
}

TEST(EventWiring, RoutesClicksAndTicksToTheirHandlersOnly) {
  Fixture f;
  f.settings.TransparencyLevel = 255;
  f.settings.RefreshMinutes = 2;
  const int alphaDown = f.controls.IndexOf(ui::name::kAlphaDown);
  // One click lowers the transparency level from 255 to 230 and passes the new level to the
  // desktop.
  EXPECT_TRUE(RouteEvent(f.widget, alphaDown, shell::ControlEvent::Clicked));
  EXPECT_EQ(f.settings.TransparencyLevel, 230);
  EXPECT_EQ(f.log.back(), "alpha 230");
  EXPECT_NE(StateSummary(f.widget, 230).find(" alpha=230 "), std::string::npos);
  // Events nobody is wired to do nothing.
  f.log.clear();
  // A wrong event for a control, a control with no route, and the indices -1 and 99 all return
  // false and log nothing.
  EXPECT_FALSE(RouteEvent(f.widget, alphaDown, shell::ControlEvent::Periodic));
  EXPECT_FALSE(RouteEvent(f.widget, f.controls.IndexOf(ui::name::kClockTimer),
                          shell::ControlEvent::Clicked));
  EXPECT_FALSE(
      RouteEvent(f.widget, f.controls.IndexOf(ui::name::kTime), shell::ControlEvent::Clicked));
  EXPECT_FALSE(RouteEvent(f.widget, -1, shell::ControlEvent::Clicked));
  EXPECT_FALSE(RouteEvent(f.widget, 99, shell::ControlEvent::Clicked));
  EXPECT_TRUE(f.log.empty());
  // The clock tick writes the clock labels.
  EXPECT_TRUE(RouteEvent(f.widget, f.controls.IndexOf(ui::name::kClockTimer),
                         shell::ControlEvent::Periodic));
  // After a clock tick, the date label no longer shows the layout's placeholder caption.
  EXPECT_NE(f.controls.ReadText(ui::name::kDate, ui::prop::kLabelCaption), Gbk("标签"));
}

}  // namespace
}  // namespace dw
