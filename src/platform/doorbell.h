// A sleep until a deadline that another thread can cut short. The animation thread sleeps
// between frames forty times a second: each sleep is one call into the system, and a bell
// nobody rang costs nothing to leave (a condition variable's mutex costs a second call on
// every wake-up).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace dw::platform {

class Doorbell {
 public:
  using Clock = std::chrono::steady_clock;

  // How often the bell has rung so far. Read it before looking at what a ring announces,
  // and give it to SleepUntil: a ring that comes in between is never slept through.
  std::uint32_t Rings() const { return rings_.load(std::memory_order_acquire); }
  // Sleeps until `deadline` (Clock::time_point::max(): until a ring) unless the bell rings
  // or has rung since `seen` was read. True when the deadline came, false on a ring.
  bool SleepUntil(std::uint32_t seen, Clock::time_point deadline);
  void Ring();

 private:
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free &&
                sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
  std::atomic<std::uint32_t> rings_{0};
};

}  // namespace dw::platform
