// The weather's tries beside its timer, as the handlers plan them on the desktop's wake-up:
// after a failed attempt, after a network change, after a sleep, and while a verification
// page holds searches back.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/codepage.h"
#include "platform/local_time.h"
#include "support/fake_desktop.h"
#include "ui/main_layout.h"
#include "ui/properties.h"
#include "weather/background_refresh.h"
#include "weather/next_try.h"
#include "weather/refresh_weather.h"
#include "weather/weather_freshness.h"
#include "weather/widget.h"

namespace dw {
namespace {

struct Fixture {
  ui::ControlModel controls{ui::MainLayout()};
  testing::FakeDesktop desktop;
  testing::OfflineInet inet;
  Settings settings{60, 255};
  testing::ManualGuiThread gui;
  BackgroundRefresh weatherRefresh{gui};
  WeatherFreshness freshness;
  Widget widget{controls, desktop, inet, settings, weatherRefresh, freshness};
  Fixture() {
    controls.WriteProperty(ui::name::kWeatherTimer, ui::prop::kTimerPeriod,
                           std::int64_t{settings.RefreshMinutes} * 60000);
  }
  // Ends a refresh the handlers started; how many searches the web saw so far.
  int Searches() {
    EXPECT_TRUE(weatherRefresh.FinishWithin(std::chrono::seconds(10)));
    return inet.opens;
  }
  std::string Tip() {
    return platform::GbkToUtf8(controls.ReadText(ui::name::kWeatherTemp, ui::prop::kLabelTip));
  }
};

WeatherFetch Ended(WeatherProblem problem, platform::InetFailure reason = {}) {
  WeatherFetch f;
  f.problem = problem;
  f.network.reason = reason;
  f.status = problem == WeatherProblem::Network ? 0 : 200;
  if (problem == WeatherProblem::None) f.fields = WeatherFields{"7℃", "晴", {}, ""};
  return f;
}

TEST(NextTry, ANetworkFailureWakesTheProgramSoonerAndWeatherCancelsIt) {
  Fixture f;
  ApplyWeather(f.widget, Ended(WeatherProblem::Network, platform::InetFailure::Broken));
  EXPECT_GT(f.desktop.wakeDelayMs, 9000);
  EXPECT_LE(f.desktop.wakeDelayMs, 10000);
  EXPECT_NE(f.Tip().find("\r\n下次尝试 "), std::string::npos) << f.Tip();
  // The wake-up tries now and starts the timer's period afresh.
  auto wake = f.desktop.wake;
  wake();
  EXPECT_EQ(f.Searches(), 1);
  EXPECT_EQ(f.controls.ReadInt(ui::name::kWeatherTimer, ui::prop::kTimerPeriod), 3'600'000);
  f.gui.RunPosted();  // the offline web failed again: the ladder's second step
  EXPECT_GT(f.desktop.wakeDelayMs, 29000);
  EXPECT_LE(f.desktop.wakeDelayMs, 30000);

  ApplyWeather(f.widget, Ended(WeatherProblem::None));
  EXPECT_LT(f.desktop.wakeDelayMs, 0);
  EXPECT_FALSE(f.desktop.wake);
}

TEST(NextTry, TheNetworkComingBackHelpsOnlyAfterANetworkFailure) {
  struct Case {
    WeatherFetch last;
    int wakeAfterChangeMs;  // the wake-up planned once the network changed
  } cases[] = {
      {Ended(WeatherProblem::Network, platform::InetFailure::NoNetwork), 2000},
      {Ended(WeatherProblem::Network, platform::InetFailure::CannotConnect), 2000},
      {Ended(WeatherProblem::None), -1},
      {Ended(WeatherProblem::ServerError), -1},
  };
  for (const Case& c : cases) {
    Fixture f;
    ApplyWeather(f.widget, c.last);
    AfterNetworkChange(f.widget);
    EXPECT_EQ(f.desktop.wakeDelayMs, c.wakeAfterChangeMs) << static_cast<int>(c.last.problem);
  }
  // A verification hold is not the network's to end.
  Fixture f;
  ApplyWeather(f.widget, Ended(WeatherProblem::Verification));
  const int hold = f.desktop.wakeDelayMs;
  EXPECT_GT(hold, 59 * 60 * 1000);  // the period of 60 minutes, more than the first 10
  AfterNetworkChange(f.widget);
  EXPECT_EQ(f.desktop.wakeDelayMs, hold);
}

TEST(NextTry, AVerificationHoldStopsEveryWayToSearch) {
  Fixture f;
  f.settings.RefreshMinutes = 2;
  ApplyWeather(f.widget, Ended(WeatherProblem::Verification));
  EXPECT_FALSE(WeatherTimerMaySearch(f.widget));
  EXPECT_NE(f.Tip().find("搜索引擎要求验证,"), std::string::npos) << f.Tip();
  EXPECT_NE(f.Tip().find(" 再试"), std::string::npos) << f.Tip();
  TryWeatherNow(f.widget);  // an early wake-up only plans the hold's end again
  AfterSleep(f.widget);     // so does waking with no weather at all
  EXPECT_EQ(f.Searches(), 0);
  EXPECT_GT(f.desktop.wakeDelayMs, 9 * 60 * 1000);
  EXPECT_LE(f.desktop.wakeDelayMs, 10 * 60 * 1000);
}

TEST(NextTry, AfterASleepOnlyWeatherOlderThanThePeriodIsFetched) {
  Fixture f;  // no weather yet: old by any measure
  AfterSleep(f.widget);
  EXPECT_EQ(f.Searches(), 1);

  Fixture fresh;
  ApplyWeather(fresh.widget, Ended(WeatherProblem::None));
  AfterSleep(fresh.widget);
  EXPECT_EQ(fresh.Searches(), 0);

  Fixture old;
  ApplyWeather(old.widget, Ended(WeatherProblem::None));
  old.freshness.fetchedAtMs = platform::WallClockMs() - 61 * 60 * 1000;
  AfterSleep(old.widget);
  EXPECT_EQ(old.Searches(), 1);
}

}  // namespace
}  // namespace dw
