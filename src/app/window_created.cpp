// The main window's created handler and the weather timer's handler.
#include "app/app.h"
#include "app/widget_scale.h"
#include "assets/assets.h"
#include "settings/settings_buttons.h"
#include "ui/main_layout.h"
#include "ui/properties.h"
#include "weather/next_try.h"
#include "weather/refresh_weather.h"
#include "weather/weather_freshness.h"

namespace dw {

namespace {
constexpr ui::Colour kFace = 0xF0E6DF;  // the pale face of the watch picture
constexpr ui::Colour kRing = 0x444444;  // its dark ring
constexpr int kClockPeriodMs = 1000;
constexpr int kMinuteMs = 60000;
}  // namespace

void OnMainWindowCreated(Widget& widget) {
  using namespace ui;
  ControlModel& c = widget.controls;
  ShowFreshness(widget);  // no weather yet, and why
  c.WriteProperty(name::kClockTimer, prop::kTimerPeriod, std::int64_t{kClockPeriodMs});
  ApplyWindowShape(widget);
  widget.settings.TransparencyLevel = 255;
  widget.settings.RefreshMinutes = 2;
  // The tips promise a refresh every RefreshMinutes from the start, so the weather timer
  // runs from the start too.
  c.WriteProperty(name::kWeatherTimer, prop::kTimerPeriod,
                  std::int64_t{widget.settings.RefreshMinutes} * kMinuteMs);
  c.WriteProperty(name::kAnimation, prop::kPicPicture, BytesOf(assets::AnimationPicture()));
  c.WriteProperty(name::kTime, prop::kLabelBackground, std::int64_t{kFace});
  c.WriteProperty(name::kSeconds, prop::kLabelBackground, std::int64_t{kFace});
  c.WriteProperty(name::kDate, prop::kLabelBackground, std::int64_t{kFace});
  c.WriteProperty(name::kCreditBottom, prop::kLabelBackground, std::int64_t{kRing});
  c.WriteProperty(name::kCreditBottom, prop::kLabelTextColour, std::int64_t{kFace});
  c.WriteProperty(name::kCreditTop, prop::kLabelBackground, std::int64_t{kRing});
  c.WriteProperty(name::kCreditTop, prop::kLabelTextColour, std::int64_t{kFace});
  c.WriteProperty(name::kWeatherIcon, prop::kPicBackground, std::int64_t{kFace});
}

void OnMainWindowShown(Widget& widget) {
  // The first weather is fetched once the window is on screen, in the background: neither
  // the network helper nor a server stands between the start and the first frame.
  StartWeatherRefresh(widget);
}

void OnWeatherTick(Widget& widget) {
  // A refresh still running when the next falls due makes this one needless: skipped. So is
  // a search while the search engine's verification page holds searches back.
  if (!WeatherTimerMaySearch(widget)) return;
  StartWeatherRefresh(widget);
}

}  // namespace dw
