// The timers of the X11 shell: the timer book (shell/front/timer_book.h) decides, and this
// port wakes the poll loop for it with one timerfd on the monotonic clock, so that an idle
// widget sleeps in poll(), and watches the wall clock (a timerfd cancelled when the clock is
// set) so that the timers of whole seconds go back on the grid.
#pragma once

#include <poll.h>

#include <cstdint>
#include <vector>

#include "shell/front/timer_book.h"

namespace dw::x11 {

class TimerSet {
 public:
  TimerSet();
  ~TimerSet();
  TimerSet(const TimerSet&) = delete;
  TimerSet& operator=(const TimerSet&) = delete;

  // The book's timers (shell/front/timer_book.h).
  void SetPeriod(int id, int periodMs) { book_.SetPeriod(id, periodMs); }
  void SetOnce(int id, int delayMs) { book_.SetOnce(id, delayMs); }
  void Cancel(int id) { book_.Cancel(id); }
  void Hold(int id, bool held) { book_.Hold(id, held); }

  // The owners of the two descriptors among those of the poll loop.
  static constexpr int kClockWatch = -1;
  static constexpr int kWakeUp = -5;

  // Arms the wake-up for the book's next timer and adds the descriptors to wait on; `owners`
  // gets kWakeUp or kClockWatch for each.
  void CollectPollFds(std::vector<pollfd>& fds, std::vector<int>& owners);
  // The watch became readable: true when the wall clock was set (the timers of whole seconds
  // are back on the grid and the watch is armed again).
  bool ClockWasSet();
  // The wake-up became readable: the timers due now, earliest first. Deliver each in turn.
  std::vector<int> Due();
  // True when the event of timer `id` is to run now, once.
  bool Deliver(int id) { return book_.Deliver(id); }

 private:
  class SystemClock final : public shell::front::TimerClock {
   public:
    std::int64_t SteadyNs() const override;
    std::int64_t WallNs() const override;
  };
  void ArmWatch();

  SystemClock clock_;
  shell::front::TimerBook book_{clock_};
  int wakeFd_ = -1;
  int watchFd_ = -1;
};

}  // namespace dw::x11
