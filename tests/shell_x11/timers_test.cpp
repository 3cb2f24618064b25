// The X11 port of the timer book on real timerfds: the one wake-up is armed again after a
// blocked handler (one event, not a backlog); whole seconds on the turn of the wall-clock
// second; stopping; a set of the wall clock reported. The book's rules have their own table
// (tests/shell_front).
#include "shell/x11/timers.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/timex.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace dw::x11 {
namespace {

// The book on the port's clocks and wake-up, as the shell runs them.
struct TimerSet {
  static constexpr int kClockWatch = TimerWake::kClockWatch;
  SystemClock clock;
  shell::front::TimerBook book{clock};
  TimerWake wake;
  void SetPeriod(int id, int ms) { book.SetPeriod(id, ms); }
  void SetOnce(int id, int ms) { book.SetOnce(id, ms); }
  void Cancel(int id) { book.Cancel(id); }
};

// Runs the poll loop up to `ms` as the shell does; true when timer `id` delivered an event
// (TimerSet::kClockWatch: when the wall clock was reported set).
bool WaitFor(TimerSet& timers, int id, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<pollfd> fds;
    std::vector<int> owners;
    timers.wake.CollectPollFds(timers.book.NextWakeNs(), timers.clock.SteadyNs(), fds, owners);
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    until - std::chrono::steady_clock::now())
                                    .count());
    if (poll(fds.data(), fds.size(), left > 0 ? left : 0) <= 0) return false;
    bool delivered = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      if (owners[i] == TimerSet::kClockWatch) {
        const bool set = timers.wake.ClockWasSet();
        if (set) timers.book.ClockChanged();
        delivered |= set && id == TimerSet::kClockWatch;
      } else {
        timers.wake.Drain();
        for (int timer : timers.book.DueNow())
          delivered |= timers.book.Deliver(timer) && timer == id;
      }
    }
    if (delivered) return true;
  }
  return false;
}

double WallFraction() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_nsec / 1e9;
}

TEST(Timers, ABlockedLoopGetsOneEventThenTheRegularBeat) {
  TimerSet timers;
  timers.SetPeriod(7, 400);
  // A handler blocking past two periods (due at 400 and 800; the next is at 1200).
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(WaitFor(timers, 7, 10));    // the one pending event, at once
  EXPECT_FALSE(WaitFor(timers, 7, 100));  // no backlog
  EXPECT_TRUE(WaitFor(timers, 7, 300));   // then the regular beat
}

TEST(Timers, WholeSecondsFireJustAfterTheTurnOfTheSecond) {
  TimerSet timers;
  timers.SetPeriod(1, 1000);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(WaitFor(timers, 1, 1700));
    double f = WallFraction();
    EXPECT_LT(f, 0.1) << i;  // a few milliseconds after the turn
  }
  // Blocked for more than two periods: one event at once, then on the turn again.
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  EXPECT_TRUE(WaitFor(timers, 1, 10));
  ASSERT_TRUE(WaitFor(timers, 1, 1100));
  EXPECT_LT(WallFraction(), 0.1);
}

TEST(Timers, ZeroStopsAndOnceFiresOnce) {
  TimerSet timers;
  timers.SetPeriod(3, 50);
  timers.SetPeriod(3, 0);
  EXPECT_FALSE(WaitFor(timers, 3, 150));
  timers.SetOnce(4, 30);
  EXPECT_TRUE(WaitFor(timers, 4, 200));
  EXPECT_FALSE(WaitFor(timers, 4, 100));
  timers.SetOnce(4, 30);
  timers.Cancel(4);
  EXPECT_FALSE(WaitFor(timers, 4, 100));
}

// Steps the wall clock by `us` microseconds. The kernel tells the watches of any step that
// moves the wall clock against the monotonic one; the tests step forth and back by one
// microsecond, so the machine's clock ends where it was.
bool StepWallClock(long us) {
  timex step{};
  step.modes = ADJ_SETOFFSET;
  step.time.tv_sec = us < 0 ? -1 : 0;  // the microseconds part is never negative
  step.time.tv_usec = us < 0 ? 1'000'000 + us : us;
  return clock_adjtime(CLOCK_REALTIME, &step) >= 0;
}

TEST(Timers, EachSetOfTheWallClockIsReportedOnce) {
  TimerSet timers;
  timers.SetPeriod(1, 1000);
  EXPECT_FALSE(WaitFor(timers, TimerSet::kClockWatch, 50));
  if (!StepWallClock(1)) GTEST_SKIP() << "the clock may not be set here: " << std::strerror(errno);
  EXPECT_TRUE(WaitFor(timers, TimerSet::kClockWatch, 500));
  EXPECT_FALSE(WaitFor(timers, TimerSet::kClockWatch, 50));
  // The watch is armed again: the step back is reported too, and the second beat goes on.
  ASSERT_TRUE(StepWallClock(-1));
  EXPECT_TRUE(WaitFor(timers, TimerSet::kClockWatch, 500));
  EXPECT_TRUE(WaitFor(timers, 1, 1100));
}

}  // namespace
}  // namespace dw::x11
