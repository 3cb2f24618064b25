// How fresh the shown weather is, told as a tip on the weather controls: when it was fetched
// and, when the last attempt failed, when and why, in the user's words. The captions keep
// what the page said; only the tips speak of the network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/local_time.h"
#include "text/values.h"
#include "weather/refresh_schedule.h"

namespace dw {

struct WeatherFetch;
struct Widget;

struct WeatherFreshness {
  std::optional<platform::LocalTime> fetchedAt;  // the shown weather's page arrived then
  std::optional<std::int64_t> fetchedAtMs;       // the same on the wall clock
  std::optional<platform::LocalTime> failedAt;   // the last attempt, when it failed
  Text failure;                                  // GBK: why it failed
  // When the next try comes, if not at the period: sooner after a network failure, later
  // while a verification page holds searches back (Kind() says which).
  RefreshSchedule schedule;
  std::string keptPath;  // where the shown weather is kept for the next start; empty: nowhere
};

// GBK: why an attempt brought no weather; empty when it did.
Text FailureWords(const WeatherFetch& fetch);
// Records how the attempt that ended at `now` went.
void NoteAttempt(WeatherFreshness& freshness, const WeatherFetch& fetch,
                 const platform::LocalTime& now);
// Records how the attempt that ended at `nowMs` on the wall clock went, with the period then,
// and plans the next try.
void NoteAttempt(WeatherFreshness& freshness, const WeatherFetch& fetch, int periodMinutes,
                 std::int64_t nowMs);
// GBK: the tip of the weather controls.
Text FreshnessTip(const WeatherFreshness& freshness);
// Writes the tip to the three weather labels and the icon.
void ShowFreshness(Widget& w);

}  // namespace dw
