// The weather refresh: fetch the search results page, cut out the weather fields and the
// icon, and show them. The fetching half may run on any thread; the showing half runs on the
// GUI thread, as every write to the controls does.
#pragma once

#include <optional>

#include "platform/inet.h"
#include "text/values.h"
#include "weather/weather_page.h"
#include "weather/widget.h"

namespace dw {

// Why an attempt brought no weather to show (or, for NoWeather, showed empty fields).
enum class WeatherProblem {
  None,
  Network,       // no answer: `network` says why
  ServerError,   // an answer other than 2xx: `status`
  Verification,  // the search engine's verification page
  NoWeather,     // a page without any weather field
};

struct WeatherFetch {
  WeatherProblem problem = WeatherProblem::None;
  platform::InetFailureInfo network;
  int status = 0;                       // the page's HTTP status, 0 when none arrived
  std::optional<WeatherFields> fields;  // set when the page is to be shown
  ByteSet icon;
};

// Both exchanges and the decoding; touches no control. Safe on any thread that is the only
// one using `inet` meanwhile.
WeatherFetch FetchWeather(platform::Inet& inet);
// GUI thread: shows what the fetch brought, icon first, then the three captions; a fetch
// without a page to show changes no caption and no picture, only the tips that tell how
// fresh the weather is.
void ApplyWeather(Widget& w, const WeatherFetch& fetch);
// Fetch and show on the calling thread.
void RefreshWeather(Widget& w);
// Fetch in the background and show when it ends; false when a refresh is still running.
bool StartWeatherRefresh(Widget& w);

// The status code of a raw response header block ("HTTP/1.1 503 ..." gives 503), 0 if none.
int StatusOf(const Text& responseHeaders);

}  // namespace dw
