// How fresh the shown weather is, told as a tip on the weather controls: when it was fetched
// and, when the last attempt failed, when and why, in the user's words. The captions keep
// what the page said; only the tips speak of the network.
#pragma once

#include <optional>

#include "platform/clock.h"
#include "text/values.h"

namespace dw {

struct WeatherFetch;
struct Widget;

struct WeatherFreshness {
  std::optional<platform::LocalTime> fetchedAt;  // the shown weather's page arrived then
  std::optional<platform::LocalTime> failedAt;   // the last attempt, when it failed
  Text failure;                                  // GBK: why it failed
};

// GBK: why an attempt brought no weather; empty when it did.
Text FailureWords(const WeatherFetch& fetch);
// Records how the attempt that ended at `now` went.
void NoteAttempt(WeatherFreshness& freshness, const WeatherFetch& fetch,
                 const platform::LocalTime& now);
// GBK: the tip of the weather controls.
Text FreshnessTip(const WeatherFreshness& freshness);
// Writes the tip to the three weather labels and the icon.
void ShowFreshness(Widget& w);

}  // namespace dw
