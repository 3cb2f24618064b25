// The X11 port's wake-up for the timer book (shell/front/timer_book.h): one timerfd on the
// monotonic clock, armed before the poll loop sleeps for the book's next timer, so that an
// idle widget sleeps in poll(); and a watch of the wall clock (a timerfd cancelled when the
// clock is set) so that the timers of whole seconds go back on the grid.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/front/timer_book.h"

namespace dw::x11 {

// CLOCK_MONOTONIC and CLOCK_REALTIME.
class SystemClock final : public shell::front::TimerClock {
 public:
  std::int64_t SteadyNs() const override;
  std::int64_t WallNs() const override;
};

class TimerWake {
 public:
  TimerWake();
  ~TimerWake();
  TimerWake(const TimerWake&) = delete;
  TimerWake& operator=(const TimerWake&) = delete;

  // The owners of the two descriptors among those of the poll loop.
  static constexpr int kClockWatch = -1;
  static constexpr int kWakeUp = -5;

  // Arms the wake-up for `wakeNs` on the monotonic clock (none: disarmed; `nowNs` is the
  // clock now) and adds the descriptors to wait on; `owners` gets kWakeUp or kClockWatch.
  void CollectPollFds(std::optional<std::int64_t> wakeNs, std::int64_t nowNs,
                      std::vector<pollfd>& fds, std::vector<int>& owners);
  // The watch became readable: true when the wall clock was set (the watch is armed again).
  bool ClockWasSet();
  // The wake-up became readable: drained, so that it waits again.
  void Drain();

 private:
  void ArmWatch();

  int wakeFd_ = -1;
  int watchFd_ = -1;
};

}  // namespace dw::x11
