// When the weather is tried next: the retry ladder after network failures, the hold after
// verification pages, and the period again after an answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "weather/refresh_schedule.h"
#include "weather/refresh_weather.h"
#include "weather/weather_freshness.h"

namespace dw {
namespace {

using platform::InetFailure;
using Next = RefreshSchedule::Next;

WeatherFetch Fetch(WeatherProblem problem, InetFailure reason = InetFailure::None) {
  WeatherFetch f;
  f.problem = problem;
  f.network.reason = reason;
  if (problem == WeatherProblem::None) f.fields = WeatherFields{};
  return f;
}
const WeatherFetch kWeather = Fetch(WeatherProblem::None);
const WeatherFetch kNoNetwork = Fetch(WeatherProblem::Network, InetFailure::NoNetwork);
const WeatherFetch kRefused = Fetch(WeatherProblem::Network, InetFailure::CannotConnect);
const WeatherFetch kTimedOut = Fetch(WeatherProblem::Network, InetFailure::TimedOut);
const WeatherFetch kBroken = Fetch(WeatherProblem::Network, InetFailure::Broken);
const WeatherFetch kCertificate = Fetch(WeatherProblem::Network, InetFailure::Certificate);
const WeatherFetch kVerification = Fetch(WeatherProblem::Verification);
WeatherFetch ServerError() {
  WeatherFetch f = Fetch(WeatherProblem::ServerError);
  f.status = 503;
  return f;
}

TEST(RefreshSchedule, Ladders) {
  // period 60: 10 s, 30 s, 1, 2, 5 min, then doubling up to the period.
  const int retries60[] = {10, 30, 60, 120, 300, 600, 1200, 2400, 3600, 3600};
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(NetworkRetrySeconds(n, 60), retries60[n - 1]) << n;
  // Never later than the period.
  EXPECT_EQ(NetworkRetrySeconds(1, 1), 10);
  EXPECT_EQ(NetworkRetrySeconds(3, 1), 60);
  EXPECT_EQ(NetworkRetrySeconds(4, 1), 60);
  EXPECT_EQ(NetworkRetrySeconds(1000, 2), 120);
  // 10 min doubling up to 2 h, but never sooner than the period.
  const int holds2[] = {600, 1200, 2400, 4800, 7200, 7200};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(HoldBackSeconds(n, 2), holds2[n - 1]) << n;
  EXPECT_EQ(HoldBackSeconds(1, 60), 3600);
  EXPECT_EQ(HoldBackSeconds(1000, 180), 180 * 60);
}

TEST(RefreshSchedule, ARunOfAttempts) {
  struct Step {
    const WeatherFetch& fetch;
    Next kind;
    int waitSeconds;  // until the next try beside the timer; 0 for the period
  } steps[] = {
      {kNoNetwork, Next::Retry, 10},
      {kRefused, Next::Retry, 30},
      {kTimedOut, Next::Retry, 60},
      {kBroken, Next::Retry, 120},
      {kWeather, Next::Period, 0},
      {kBroken, Next::Retry, 10},
      // An answer that is not weather waits the period, and ends the ladder.
      {ServerError(), Next::Period, 0},
      {kNoNetwork, Next::Retry, 10},
      {kCertificate, Next::Period, 0},
      // Verification pages: 10, 20 min; a network failure in between keeps the streak.
      {kVerification, Next::HeldBack, 600},
      {kVerification, Next::HeldBack, 1200},
      {kNoNetwork, Next::Retry, 10},
      {kVerification, Next::HeldBack, 2400},
      // Only weather ends the verification streak.
      {ServerError(), Next::Period, 0},
      {kVerification, Next::HeldBack, 4800},
      {kWeather, Next::Period, 0},
      {kVerification, Next::HeldBack, 600},
  };
  RefreshSchedule schedule;
  std::int64_t now = 1'800'000'000'000;
  int i = 0;
  for (const Step& s : steps) {
    schedule.Noted(s.fetch, 2, now);
    EXPECT_EQ(schedule.Kind(), s.kind) << "step " << i;
    if (s.kind == Next::Period) {
      EXPECT_FALSE(schedule.NextTryMs()) << "step " << i;
    } else {
      ASSERT_TRUE(schedule.NextTryMs()) << "step " << i;
      EXPECT_EQ(*schedule.NextTryMs() - now, s.waitSeconds * 1000LL) << "step " << i;
    }
    // Only a verification hold keeps the timer from searching, and only until it ends.
    EXPECT_EQ(schedule.MaySearch(now + 1000), s.kind != Next::HeldBack) << "step " << i;
    EXPECT_TRUE(schedule.MaySearch(now + s.waitSeconds * 1000LL)) << "step " << i;
    now += 7 * 60 * 1000;
    ++i;
  }
}

TEST(RefreshSchedule, StartingOverAndClocksSetBack) {
  RefreshSchedule schedule;
  const std::int64_t t = 1'800'000'000'000;
  schedule.Noted(kNoNetwork, 60, t);
  schedule.Noted(kNoNetwork, 60, t);
  schedule.Noted(kNoNetwork, 60, t);
  schedule.StartOver();  // woke, or the network came back
  schedule.Noted(kNoNetwork, 60, t);
  EXPECT_EQ(*schedule.NextTryMs() - t, 10'000);

  schedule.Noted(kVerification, 2, t);
  EXPECT_FALSE(schedule.MaySearch(t + 599'000));
  EXPECT_FALSE(schedule.MaySearch(t + 1000));
  // A wall clock set back cannot stretch the hold beyond what it was meant to be.
  EXPECT_TRUE(schedule.MaySearch(t - 3'600'000));
}

// A day of the program's two ways to search, the weather timer and the wake-up at the
// schedule's next try (which starts the timer's period afresh), against an engine that
// always answers the same: how many searches reach it.
int SearchesInADay(const WeatherFetch& answer, int periodMinutes) {
  RefreshSchedule schedule;
  const std::int64_t period = periodMinutes * 60'000LL, day = 24 * 3'600'000LL;
  std::int64_t now = 0, tick = period;
  int searches = 0;
  auto search = [&] {
    ++searches;
    schedule.Noted(answer, periodMinutes, now);
  };
  search();  // at the start
  while (true) {
    const std::optional<std::int64_t> wake = schedule.NextTryMs();
    if (wake && *wake <= tick) {
      now = *wake;
      if (now >= day) break;
      if (schedule.MaySearch(now)) {
        tick = now + period;
        search();
      }
    } else {
      now = tick;
      if (now >= day) break;
      tick += period;
      if (schedule.MaySearch(now)) search();
    }
  }
  return searches;
}

TEST(RefreshSchedule, SearchesInADayAtTheDefaultPeriod) {
  // Every 2 minutes while the engine answers; while it refuses, after 10, 20, 40, 80 and
  // then every 120 minutes: 15 on the first day.
  EXPECT_EQ(SearchesInADay(kWeather, 2), 720);
  EXPECT_EQ(SearchesInADay(kVerification, 2), 15);
  EXPECT_EQ(SearchesInADay(kVerification, 121), 12);
  // No network at all: 10 s, 30 s and 1 minute apart, then every period.
  EXPECT_EQ(SearchesInADay(kNoNetwork, 2), 723);
}

std::string Hhmm(std::int64_t ms) {
  const platform::LocalTime t = platform::LocalTimeAt(ms);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
  return text;
}

TEST(RefreshSchedule, TipNamesTheNextTry) {
  WeatherFreshness f;
  const std::int64_t t = 1'800'000'000'000;
  NoteAttempt(f, kNoNetwork, 60, t);
  EXPECT_TRUE(platform::GbkToUtf8(FreshnessTip(f))
                  .ends_with("获取失败,网络不通\r\n下次尝试 " + Hhmm(t + 10'000)))
      << platform::GbkToUtf8(FreshnessTip(f));
  NoteAttempt(f, kWeather, 60, t + 20'000);
  EXPECT_EQ(f.fetchedAtMs, t + 20'000);
  EXPECT_TRUE(platform::GbkToUtf8(FreshnessTip(f)).starts_with("天气获取于 "));
  EXPECT_EQ(platform::GbkToUtf8(FreshnessTip(f)).find('\n'), std::string::npos);
  NoteAttempt(f, kVerification, 2, t + 40'000);
  EXPECT_TRUE(platform::GbkToUtf8(FreshnessTip(f))
                  .ends_with("失败,搜索引擎要求验证," + Hhmm(t + 640'000) + " 再试"))
      << platform::GbkToUtf8(FreshnessTip(f));
  // The period alone: the tip names no next try.
  NoteAttempt(f, ServerError(), 2, t + 60'000);
  EXPECT_TRUE(platform::GbkToUtf8(FreshnessTip(f)).ends_with("失败,服务器错误 503"));
}

}  // namespace
}  // namespace dw
