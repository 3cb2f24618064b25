// The weather controls' tip through a run of attempts: why there is no weather yet, when
// the shown weather was fetched, and when and why the last attempt failed.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "weather/refresh_weather.h"
#include "weather/weather_freshness.h"

namespace dw {
namespace {

// A successful fetch: status 200 with fields present but empty; problem keeps its default.
WeatherFetch Fetched() {
  WeatherFetch f;
  f.status = 200;
  f.fields = WeatherFields{};
  return f;
}
// A failed fetch of the given kind. The network reason defaults to a value-initialized
// InetFailure, and the HTTP status defaults to 0.
WeatherFetch Failed(WeatherProblem problem, platform::InetFailure reason = {}, int status = 0) {
  WeatherFetch f;
  f.problem = problem;
  f.network.reason = reason;
  f.status = status;
  return f;
}

// The steps run in order on one WeatherFreshness, so each tip depends on the history so far.
// Before any success the tip names only the latest failure. A success sets a fetch time that later
// failures keep as a first line, adding a second line for themselves. The next success drops that
// line. Times show month-day and hours:minutes only, e.g. {2026,12,13,8,5,1} gives "12-13 08:05".
TEST(WeatherFreshness, TipThroughARunOfAttempts) {
  struct Step {
    WeatherFetch fetch;
    platform::LocalTime at;
    const char* tip;
  } steps[] = {
      {Failed(WeatherProblem::Network, platform::InetFailure::NoNetwork),
       {2026, 12, 13, 8, 5, 1},
       "尚无天气:12-13 08:05 获取失败,网络不通"},
      {Failed(WeatherProblem::Network, platform::InetFailure::Certificate),
       {2026, 12, 13, 8, 7, 0},
       "尚无天气:12-13 08:07 获取失败,服务器的证书不可信"},
      {Fetched(), {2026, 12, 13, 8, 9, 30}, "天气获取于 12-13 08:09"},
      {Failed(WeatherProblem::ServerError, {}, 503),
       {2026, 12, 13, 8, 11, 30},
       "天气获取于 12-13 08:09\r\n上次刷新 12-13 08:11 失败,服务器错误 503"},
      {Failed(WeatherProblem::Verification),
       {2026, 12, 14, 0, 1, 0},
       "天气获取于 12-13 08:09\r\n上次刷新 12-14 00:01 失败,搜索引擎要求验证"},
      {Failed(WeatherProblem::Network, platform::InetFailure::CannotConnect),
       {2026, 12, 14, 0, 3, 0},
       "天气获取于 12-13 08:09\r\n上次刷新 12-14 00:03 失败,无法连接到服务器"},
      {Fetched(), {2026, 12, 14, 0, 5, 0}, "天气获取于 12-14 00:05"},
  };
  WeatherFreshness freshness;
  // Before any attempt the tip says the weather is still being fetched.
  EXPECT_EQ(platform::GbkToUtf8(FreshnessTip(freshness)), "尚无天气:正在获取…");
  for (const Step& s : steps) {
    // FreshnessTip returns GBK, so it is converted before the UTF-8 comparison.
    NoteAttempt(freshness, s.fetch, s.at);
    EXPECT_EQ(platform::GbkToUtf8(FreshnessTip(freshness)), s.tip);
  }
}

// Each failure reason has its own words. A network problem with reason None falls back to the same
// generic words as Other, and a successful fetch gives an empty string.
TEST(WeatherFreshness, EveryReasonHasWords) {
  using platform::InetFailure;
  struct Case {
    WeatherFetch fetch;
    const char* words;
  } cases[] = {
      {Failed(WeatherProblem::Network, InetFailure::TimedOut), "服务器响应超时"},
      {Failed(WeatherProblem::Network, InetFailure::Broken), "连接中断"},
      {Failed(WeatherProblem::Network, InetFailure::TooLarge), "服务器返回的页面过大"},
      {Failed(WeatherProblem::Network, InetFailure::Other), "网络错误"},
      {Failed(WeatherProblem::Network, InetFailure::None), "网络错误"},
      {Failed(WeatherProblem::ServerError, {}, 404), "服务器错误 404"},
      {Failed(WeatherProblem::NoWeather), "页面中没有天气"},
      {Fetched(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::GbkToUtf8(FailureWords(c.fetch)), c.words);
}

}  // namespace
}  // namespace dw
