// When the weather is tried next. The weather timer tries it once a period; beside it:
// - a refresh that failed for a network reason (no network, no connection, a time-out, a
//   broken connection) is tried again sooner: after 10 s, 30 s, 1, 2 and 5 minutes, then
//   twice as long each time, never later than the period;
// - the search engine's verification page holds every search back: 10 minutes, twice as long
//   after each further one up to 2 hours, and never less than the period, since asking again
//   at once is what turns a passing refusal into a lasting one;
// - weather brought, or any other answer, returns to the period alone.
// Times are milliseconds of the wall clock, so a search held back is free again after the
// system slept that long.
#pragma once

#include <cstdint>
#include <optional>

namespace dw {

struct WeatherFetch;

// The wait before try `failuresInARow` + 1 after that many network failures (1 or more).
int NetworkRetrySeconds(int failuresInARow, int periodMinutes);
// How long searches are held back after `verificationsInARow` verification pages (1 or more).
int HoldBackSeconds(int verificationsInARow, int periodMinutes);

class RefreshSchedule {
 public:
  enum class Next {
    Period,    // the weather timer alone decides
    Retry,     // a network failure: tried again sooner than the period
    HeldBack,  // a verification page: no search before the next try
  };

  // An attempt ended at `nowMs` as `fetch` tells, with the period it had then.
  void Noted(const WeatherFetch& fetch, int periodMinutes, std::int64_t nowMs);
  // The system woke or the network came back: the next network retry is the first step of
  // the ladder again.
  void StartOver() { networkFailures_ = 0; }

  Next Kind() const { return kind_; }
  // When the next try is planned beside the weather timer; none for Next::Period.
  std::optional<std::int64_t> NextTryMs() const;
  // False while a verification page holds searches back. A wall clock set back frees it: the
  // hold never lasts longer than it was meant to.
  bool MaySearch(std::int64_t nowMs) const;

 private:
  Next kind_ = Next::Period;
  std::int64_t nextMs_ = 0;
  std::int64_t waitMs_ = 0;  // how long the plan was made to wait
  int networkFailures_ = 0;
  int verifications_ = 0;
};

}  // namespace dw
