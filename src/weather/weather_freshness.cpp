/*
 * Turns how each refresh attempt went into a freshness record, and turns that record into the one
 * tip text that the weather controls show. NoteAttempt stores the time of a success, or the time
 * and reason of a failure. Its wall-clock overload also stores the millisecond time and hands the
 * outcome to the schedule, which FreshnessTip later asks for the next try. FreshnessTip reads only
 * the record, and ShowFreshness writes its text to the controls. Every text is built in GBK
 * through Gbk.
 */
#include "weather/weather_freshness.h"

#include <cstdio>

#include "platform/codepage.h"
#include "text/toolkit.h"
#include "ui/main_layout.h"
#include "weather/refresh_weather.h"
#include "weather/widget.h"

namespace dw {

namespace {

// None, Abandoned and Other break out of the switch to the general network phrase at the end, as
// any unlisted value would.
Text NetworkWords(platform::InetFailure reason) {
  switch (reason) {
    case platform::InetFailure::NoNetwork:
      return Gbk("网络不通");
    case platform::InetFailure::CannotConnect:
      return Gbk("无法连接到服务器");
    case platform::InetFailure::Certificate:
      return Gbk("服务器的证书不可信");
    case platform::InetFailure::TimedOut:
      return Gbk("服务器响应超时");
    case platform::InetFailure::Broken:
      return Gbk("连接中断");
    case platform::InetFailure::TooLarge:
      return Gbk("服务器返回的页面过大");
    case platform::InetFailure::None:
    case platform::InetFailure::Abandoned:
    case platform::InetFailure::Other:
      break;
  }
  return Gbk("网络错误");
}

// "12-13 08:15": the date too, since kept weather may be days old.
Text When(const platform::LocalTime& t) {
  // 32 bytes leave room if a field is wider than two digits; snprintf cuts the text short rather
  // than writing past the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
  return text;
}

// "08:17": a next try is never more than a few hours away.
Text Clock(const platform::LocalTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
  return text;
}

}  // namespace

// For a server error, the status is appended to the phrase: a status of 503 gives the phrase
// followed by "503". The final return catches a value outside the named cases.
Text FailureWords(const WeatherFetch& fetch) {
  switch (fetch.problem) {
    case WeatherProblem::None:
      return Text();
    case WeatherProblem::Network:
      return NetworkWords(fetch.network.reason);
    case WeatherProblem::ServerError:
      return ConcatText({Gbk("服务器错误 "), ToText(fetch.status)});
    case WeatherProblem::Verification:
      return Gbk("搜索引擎要求验证");
    case WeatherProblem::NoWeather:
      return Gbk("页面中没有天气");
  }
  return Text();
}

// A success clears failedAt and the reason, so the tip stops speaking of an earlier failure. A
// failure leaves fetchedAt alone, so the tip still says when the shown weather arrived.
void NoteAttempt(WeatherFreshness& freshness, const WeatherFetch& fetch,
                 const platform::LocalTime& now) {
  if (fetch.problem == WeatherProblem::None) {
    freshness.fetchedAt = now;
    freshness.failedAt.reset();
    freshness.failure.clear();
  } else {
    freshness.failedAt = now;
    freshness.failure = FailureWords(fetch);
  }
}

void NoteAttempt(WeatherFreshness& freshness, const WeatherFetch& fetch, int periodMinutes,
                 std::int64_t nowMs) {
  NoteAttempt(freshness, fetch, platform::LocalTimeAt(nowMs));
  if (fetch.problem == WeatherProblem::None) freshness.fetchedAtMs = nowMs;
  // The schedule hears every outcome, success included, along with the period that was in force
  // then.
  freshness.schedule.Noted(fetch, periodMinutes, nowMs);
}

// There are three cases: nothing recorded yet, only failures, or a success with an optional later
// failure line. A next-try time appears only when the last attempt failed and the schedule has a
// time planned.
Text FreshnessTip(const WeatherFreshness& f) {
  if (!f.fetchedAt && !f.failedAt) return Gbk("尚无天气:正在获取…");
  // Why the last attempt failed, and when the next one comes if not at the period.
  Text failure = f.failure;
  Text nextTry;
  const std::optional<std::int64_t> nextMs = f.schedule.NextTryMs();
  if (f.failedAt && nextMs) {
    const platform::LocalTime next = platform::LocalTimeAt(*nextMs);
    // HeldBack puts the retry clock on the failure line itself; any other kind adds it as a line
    // of its own after CR LF.
    if (f.schedule.Kind() == RefreshSchedule::Next::HeldBack)
      failure = ConcatText({failure, Gbk(","), Clock(next), Gbk(" 再试")});
    else
      nextTry = ConcatText({"\r\n", Gbk("下次尝试 "), Clock(next)});
  }
  if (!f.fetchedAt)
    return ConcatText({Gbk("尚无天气:"), When(*f.failedAt), Gbk(" 获取失败,"), failure, nextTry});
  Text tip = ConcatText({Gbk("天气获取于 "), When(*f.fetchedAt)});
  if (f.failedAt)
    tip = ConcatText(
        {tip, "\r\n", Gbk("上次刷新 "), When(*f.failedAt), Gbk(" 失败,"), failure, nextTry});
  return tip;
}

// Writes the same tip to the three labels through the label tip property and to the icon through
// the picture tip property, in that order, which is the order the created-handler test expects.
void ShowFreshness(Widget& w) {
  const Text tip = FreshnessTip(w.weatherFreshness);
  for (const char* control :
       {ui::name::kWeatherTemp, ui::name::kWeatherNow, ui::name::kWeatherRange})
    w.controls.WriteProperty(control, ui::prop::kLabelTip, tip);
  w.controls.WriteProperty(ui::name::kWeatherIcon, ui::prop::kPicTip, tip);
}

}  // namespace dw
