#include "shell/x11/timers.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace dw::x11 {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t Now(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return std::int64_t{ts.tv_sec} * kNsPerSecond + ts.tv_nsec;
}
}  // namespace

std::int64_t SystemClock::SteadyNs() const {
  return Now(CLOCK_MONOTONIC);
}
std::int64_t SystemClock::WallNs() const {
  return Now(CLOCK_REALTIME);
}

TimerWake::TimerWake() {
  wakeFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  watchFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  ArmWatch();
}

TimerWake::~TimerWake() {
  if (wakeFd_ >= 0) close(wakeFd_);
  if (watchFd_ >= 0) close(watchFd_);
}

void TimerWake::ArmWatch() {
  if (watchFd_ < 0) return;
  // Far in the future; it only exists to be cancelled when the wall clock is set.
  itimerspec setting{};
  setting.it_value.tv_sec = Now(CLOCK_REALTIME) / kNsPerSecond + 10LL * 365 * 86400;
  timerfd_settime(watchFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &setting, nullptr);
}

void TimerWake::CollectPollFds(std::optional<std::int64_t> wakeNs, std::int64_t nowNs,
                               std::vector<pollfd>& fds, std::vector<int>& owners) {
  if (watchFd_ >= 0) {
    fds.push_back({watchFd_, POLLIN, 0});
    owners.push_back(kClockWatch);
  }
  if (wakeFd_ < 0) return;
  // A wait, not an absolute time: under libfaketime (preloaded by the clock tests, monotonic
  // clock not faked) an absolute monotonic time never fired and the clock stood still. One
  // nanosecond for a time already past, as all zeros would disarm instead.
  itimerspec setting{};
  if (wakeNs) {
    const std::int64_t wait = std::max<std::int64_t>(*wakeNs - nowNs, 1);
    setting.it_value = {static_cast<time_t>(wait / kNsPerSecond),
                        static_cast<long>(wait % kNsPerSecond)};
  }
  timerfd_settime(wakeFd_, 0, &setting, nullptr);
  fds.push_back({wakeFd_, POLLIN, 0});
  owners.push_back(kWakeUp);
}

bool TimerWake::ClockWasSet() {
  std::uint64_t n = 0;
  if (watchFd_ >= 0 && read(watchFd_, &n, sizeof n) < 0 && errno == ECANCELED) {
    ArmWatch();
    return true;
  }
  return false;
}

void TimerWake::Drain() {
  // The book, not the count, says what is due.
  if (wakeFd_ < 0) return;
  std::uint64_t expirations = 0;
  [[maybe_unused]] ssize_t got = read(wakeFd_, &expirations, sizeof expirations);
}

}  // namespace dw::x11
