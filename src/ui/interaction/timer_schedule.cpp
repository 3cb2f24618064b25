/*
 * Computes wall-clock due times on a grid of whole seconds plus kAlignSlackNs. The remainder
 * corrections keep times before the epoch on the same grid.
 */
#include "ui/interaction/timer_schedule.h"

namespace dw::ui {

namespace {
std::int64_t RoundToSecond(std::int64_t ns) {
  std::int64_t t = ns + kNsPerSecond / 2;
  std::int64_t r = t % kNsPerSecond;
  if (r < 0) r += kNsPerSecond;
  return t - r;
}

// The first turn of the second after ns (ns itself excluded).
std::int64_t NextSecond(std::int64_t ns) {
  std::int64_t r = ns % kNsPerSecond;
  if (r < 0) r += kNsPerSecond;
  return ns - r + kNsPerSecond;
}
}  // namespace

bool AlignsToSecond(int periodMs) {
  return periodMs > 0 && periodMs % 1000 == 0;
}

std::int64_t FirstAlignedDue(std::int64_t nowNs, int periodMs) {
  // Example: at 10.3 s with 1000 ms, NextSecond(10.3 s) is 11 s, so the timer is due at 11.005 s;
  // with 3000 ms it is due at 13.005 s.
  return NextSecond(nowNs + std::int64_t{periodMs} * 1'000'000 - kNsPerSecond) + kAlignSlackNs;
}

std::int64_t NextAlignedDue(std::int64_t dueNs, std::int64_t nowNs, int periodMs) {
  const std::int64_t period = std::int64_t{periodMs} * 1'000'000;
  std::int64_t next = dueNs + period;
  // Example: due 11.005 s, 1 s period, delivered at 13.5 s; 12.005 s is already past, so two
  // periods are added, giving 14.005 s.
  if (next <= nowNs) next += ((nowNs - next) / period + 1) * period;
  return next;
}

std::int64_t RealignedDue(std::int64_t nowNs, std::int64_t remainingNs) {
  if (remainingNs < 0) remainingNs = 0;
  std::int64_t due = RoundToSecond(nowNs + remainingNs) + kAlignSlackNs;
  while (due <= nowNs) due += kNsPerSecond;
  return due;
}

}  // namespace dw::ui
