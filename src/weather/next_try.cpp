#include "weather/next_try.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/local_time.h"
#include "ui/desktop.h"
#include "ui/main_layout.h"
#include "weather/refresh_weather.h"
#include "weather/weather_freshness.h"
#include "weather/widget.h"

namespace dw {

namespace {
constexpr std::int64_t kMinuteMs = 60000;
// An address or a route comes in bursts while a link comes up: the try waits for calm.
constexpr int kNetworkSettleMs = 2000;

// Stopping and starting the weather timer counts its period from now.
void RestartWeatherTimer(Widget& w) {
  const std::int64_t period = std::int64_t{w.settings.RefreshMinutes} * kMinuteMs;
  w.controls.WriteProperty(ui::name::kWeatherTimer, ui::prop::kTimerPeriod, std::int64_t{0});
  w.controls.WriteProperty(ui::name::kWeatherTimer, ui::prop::kTimerPeriod, period);
}
}  // namespace

void PlanNextTry(Widget& w) {
  const std::optional<std::int64_t> next = w.weatherFreshness.schedule.NextTryMs();
  if (!next) {
    w.desktop.WakeAfter(-1, {});
    return;
  }
  const std::int64_t delay = std::clamp<std::int64_t>(*next - platform::WallClockMs(), 0, INT_MAX);
  w.desktop.WakeAfter(static_cast<int>(delay), [&w] { TryWeatherNow(w); });
}

void TryWeatherNow(Widget& w) {
  if (!WeatherTimerMaySearch(w)) {
    PlanNextTry(w);
    return;
  }
  // A wake-up planned before is replaced by what this try's end plans.
  w.desktop.WakeAfter(-1, {});
  RestartWeatherTimer(w);
  StartWeatherRefresh(w);
}

bool WeatherTimerMaySearch(const Widget& w) {
  return w.weatherFreshness.schedule.MaySearch(platform::WallClockMs());
}

void AfterSleep(Widget& w) {
  WeatherFreshness& f = w.weatherFreshness;
  f.schedule.StartOver();
  const std::int64_t period = std::int64_t{w.settings.RefreshMinutes} * kMinuteMs;
  const bool stale = !f.fetchedAtMs || platform::WallClockMs() - *f.fetchedAtMs >= period;
  if (stale)
    TryWeatherNow(w);
  else
    PlanNextTry(w);
}

void AfterNetworkChange(Widget& w) {
  WeatherFreshness& f = w.weatherFreshness;
  if (f.schedule.Kind() != RefreshSchedule::Next::Retry) return;
  f.schedule.StartOver();
  w.desktop.WakeAfter(kNetworkSettleMs, [&w] { TryWeatherNow(w); });
}

}  // namespace dw
