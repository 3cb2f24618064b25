// The Win32 port's wake-up for the timer book (shell/front/timer_book.h): one system timer
// (WM_TIMER to the main window), armed again after every change to the book for its next
// timer.
#pragma once

#include "shell/win32/win32_api.h"

#include <cstdint>
#include <optional>

#include "shell/front/timer_book.h"

namespace dw::win32 {

// The performance counter and the system's precise wall clock.
class SystemClock final : public shell::front::TimerClock {
 public:
  SystemClock();
  std::int64_t SteadyNs() const override;
  std::int64_t WallNs() const override;

 private:
  std::int64_t frequency_ = 1;  // performance counter ticks per second
};

class TimerWake {
 public:
  explicit TimerWake(HWND target) : target_(target) {}
  ~TimerWake();
  TimerWake(const TimerWake&) = delete;
  TimerWake& operator=(const TimerWake&) = delete;

  // Arms the system timer for `wakeNs` on the steady clock (`nowNs` is that clock now);
  // none: no timer.
  void Arm(std::optional<std::int64_t> wakeNs, std::int64_t nowNs);
  // Whether WM_TIMER's `systemId` is this wake-up's.
  static bool Ours(UINT_PTR systemId);

 private:
  HWND target_;
};

}  // namespace dw::win32
