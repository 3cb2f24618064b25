/*
 * Turns the outcome of each weather attempt into the next planned try. Noted keeps two streak
 * counters and picks a verification hold, a network retry or the period alone, with the wait taken
 * from the streak. NextTryMs and MaySearch then read that plan.
 */
#include "weather/refresh_schedule.h"

#include <algorithm>

#include "weather/refresh_weather.h"

namespace dw {

namespace {
constexpr int kRetryLadderSeconds[] = {10, 30, 60, 120, 300};
constexpr int kFirstHoldBackSeconds = 10 * 60;
constexpr int kLongestHoldBackSeconds = 2 * 60 * 60;

// The reasons a later try may well cure: the network or the server's reach, not its answer.
bool PassingNetworkTrouble(const WeatherFetch& fetch) {
  // A Network problem with any other reason goes to Noted's last branch and leaves the
  // verification streak as it is.
  if (fetch.problem != WeatherProblem::Network) return false;
  switch (fetch.network.reason) {
    case platform::InetFailure::NoNetwork:
    case platform::InetFailure::CannotConnect:
    case platform::InetFailure::TimedOut:
    case platform::InetFailure::Broken:
      return true;
    default:
      return false;
  }
}
}  // namespace

int NetworkRetrySeconds(int failuresInARow, int periodMinutes) {
  const int steps = static_cast<int>(std::size(kRetryLadderSeconds));
  const int n = std::max(failuresInARow, 1);
  std::int64_t wait = kRetryLadderSeconds[std::min(n, steps) - 1];
  // Past the ladder the wait doubles once per extra failure while below the period, then is capped
  // at the period (at least a minute). With a 30-minute period, 7 failures give 1200 s, and 8 give
  // 2400 capped to 1800.
  for (int i = steps; i < n && wait < std::int64_t{periodMinutes} * 60; ++i) wait *= 2;
  return static_cast<int>(
      std::min<std::int64_t>(wait, std::int64_t{std::max(periodMinutes, 1)} * 60));
}

int HoldBackSeconds(int verificationsInARow, int periodMinutes) {
  std::int64_t hold = kFirstHoldBackSeconds;
  // 3 in a row give 2400 s, and 5 reach 9600, cut to 7200; a 3-hour period lifts either to 10800.
  for (int i = 1; i < verificationsInARow && hold < kLongestHoldBackSeconds; ++i) hold *= 2;
  hold = std::min<std::int64_t>(hold, kLongestHoldBackSeconds);
  return static_cast<int>(std::max<std::int64_t>(hold, std::int64_t{periodMinutes} * 60));
}

void RefreshSchedule::Noted(const WeatherFetch& fetch, int periodMinutes, std::int64_t nowMs) {
  if (fetch.problem == WeatherProblem::Verification) {
    ++verifications_;
    networkFailures_ = 0;
    kind_ = Next::HeldBack;
    waitMs_ = std::int64_t{HoldBackSeconds(verifications_, periodMinutes)} * 1000;
  } else if (PassingNetworkTrouble(fetch)) {
    ++networkFailures_;
    kind_ = Next::Retry;
    waitMs_ = std::int64_t{NetworkRetrySeconds(networkFailures_, periodMinutes)} * 1000;
  } else {
    // The engine answered: a page with weather ends the verification streak too.
    if (fetch.problem == WeatherProblem::None) verifications_ = 0;
    networkFailures_ = 0;
    kind_ = Next::Period;
    waitMs_ = 0;
  }
  nextMs_ = nowMs + waitMs_;
}

std::optional<std::int64_t> RefreshSchedule::NextTryMs() const {
  if (kind_ == Next::Period) return std::nullopt;
  return nextMs_;
}

bool RefreshSchedule::MaySearch(std::int64_t nowMs) const {
  if (kind_ != Next::HeldBack) return true;
  // A 600000 ms hold planned at T ends at T+600000; a clock set back to T−1000 leaves 601000 to
  // go, more than the wait, so searching is free.
  return nowMs >= nextMs_ || nextMs_ - nowMs > waitMs_;
}

}  // namespace dw
