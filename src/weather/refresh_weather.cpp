// The weather refresh: the search results page for "天气" is fetched, decoded to GBK,
// flattened (double quotes become apostrophes, spaces go) and cut between fixed markers.
// A page that could not be fetched changes nothing, like the verification page, so a
// network blip never wipes the last good weather.
#include "weather/refresh_weather.h"

#include <cstdlib>
#include <memory>

#include "platform/codepage.h"
#include "platform/local_time.h"
#include "text/toolkit.h"
#include "ui/main_layout.h"
#include "weather/background_refresh.h"
#include "weather/kept_weather.h"
#include "weather/next_try.h"
#include "weather/weather_freshness.h"
#include "web/http_request.h"

namespace dw {

namespace {
Text SearchPageUrl() {
  const char* host = std::getenv("DESKWATCH_SEARCH_HOST");
  Text h = (host && *host) ? Text(host) : Text("www.baidu.com");
  return ConcatText({"https://", h, "/s?wd=%E5%A4%A9%E6%B0%94&ie=UTF-8"});
}

bool AllEmpty(const WeatherFields& f) {
  return f.title.empty() && f.subtitle.empty() && f.temperatureParts.empty() && f.iconUrl.empty();
}

}  // namespace

int StatusOf(const Text& responseHeaders) {
  // The headers begin with the status line, "HTTP/1.1 200 OK": the three digits after its
  // first space.
  const int space = FindText(responseHeaders, " ");
  if (space == -1) return 0;
  const Text code = TextMid(responseHeaders, space + 1, 3);
  int status = 0;
  for (char c : code) {
    if (c < '0' || c > '9') return 0;
    status = status * 10 + (c - '0');
  }
  return code.size() == 3 ? status : 0;
}

WeatherFetch FetchWeather(platform::Inet& inet) {
  static const Text kAccept =
      "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
      "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9";
  WeatherFetch fetch;
  Text responseHeaders;
  ByteSet raw = web::HttpRequest(inet, SearchPageUrl(), 0, Text(), nullptr, nullptr, kAccept,
                                 &responseHeaders);
  fetch.status = StatusOf(responseHeaders);
  if (fetch.status == 0) {
    fetch.problem = WeatherProblem::Network;
    fetch.network = inet.LastFailure();
    return fetch;
  }
  // An error page (404, 500, a proxy's complaint) is no weather page and must not wipe the
  // last good weather; nor must an empty answer.
  if (fetch.status / 100 != 2) {
    fetch.problem = WeatherProblem::ServerError;
    return fetch;
  }
  if (raw.empty()) {
    fetch.problem = WeatherProblem::NoWeather;
    return fetch;
  }
  std::optional<WeatherFields> fields = ReadWeatherPage(raw);
  if (!fields) {
    fetch.problem = WeatherProblem::Verification;
    return fetch;
  }
  if (AllEmpty(*fields)) fetch.problem = WeatherProblem::NoWeather;
  fetch.icon = web::HttpRequest(inet, fields->iconUrl);
  fetch.fields = std::move(fields);
  return fetch;
}

void ApplyWeather(Widget& w, const WeatherFetch& fetch) {
  const std::int64_t now = platform::WallClockMs();
  NoteAttempt(w.weatherFreshness, fetch, w.settings.RefreshMinutes, now);
  if (fetch.fields) {
    const WeatherFields& fields = *fetch.fields;
    w.controls.WriteProperty(ui::name::kWeatherIcon, ui::prop::kPicPicture, fetch.icon);
    w.controls.WriteProperty(ui::name::kWeatherNow, ui::prop::kLabelCaption, fields.subtitle);
    w.controls.WriteProperty(ui::name::kWeatherTemp, ui::prop::kLabelCaption, fields.title);
    w.controls.WriteProperty(ui::name::kWeatherRange, ui::prop::kLabelCaption,
                             RangeCaption(fields.temperatureParts));
    // What a page brought is what the next start shows first; a failed write only costs
    // that.
    if (fetch.problem == WeatherProblem::None)
      KeepWeather(
          {now, fields.title, fields.subtitle, RangeCaption(fields.temperatureParts), fetch.icon},
          w.weatherFreshness.keptPath);
  }
  PlanNextTry(w);
  ShowFreshness(w);
}

void RefreshWeather(Widget& w) {
  ApplyWeather(w, FetchWeather(w.inet));
}

bool StartWeatherRefresh(Widget& w) {
  platform::Inet& inet = w.inet;
  return w.weatherRefresh.Start([&inet, &w]() -> std::function<void()> {
    auto fetch = std::make_shared<const WeatherFetch>(FetchWeather(inet));
    return [&w, fetch] { ApplyWeather(w, *fetch); };
  });
}

}  // namespace dw
