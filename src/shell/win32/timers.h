// The timers of the Win32 shell: the timer book (shell/front/timer_book.h) decides, and this
// port wakes the message loop for it with one system timer (WM_TIMER to the main window),
// armed again after every change to the book for its next timer.
#pragma once

#include "shell/win32/windows.h"

#include <cstdint>
#include <vector>

#include "shell/front/timer_book.h"

namespace dw::win32 {

class TimerSet {
 public:
  explicit TimerSet(HWND target) : target_(target) {}
  ~TimerSet();
  TimerSet(const TimerSet&) = delete;
  TimerSet& operator=(const TimerSet&) = delete;

  // The book's timers (shell/front/timer_book.h).
  void SetPeriod(int id, int periodMs);
  void SetOnce(int id, int delayMs);
  void Cancel(int id);
  void Hold(int id, bool held);
  // The system's clock was set or the system resumed: aligned timers go back on the grid.
  void ClockChanged();

  // WM_TIMER came for the system timer `systemId`: the timers due now, earliest first (none
  // when it is not ours). Deliver each in turn.
  std::vector<int> Fired(UINT_PTR systemId);
  // True when the event of timer `id` is to run now, once.
  bool Deliver(int id);

 private:
  class SystemClock final : public shell::front::TimerClock {
   public:
    SystemClock();
    std::int64_t SteadyNs() const override;
    std::int64_t WallNs() const override;

   private:
    std::int64_t frequency_ = 1;  // performance counter ticks per second
  };
  void Arm();

  HWND target_;
  SystemClock clock_;
  shell::front::TimerBook book_{clock_};
};

}  // namespace dw::win32
