#include "shell/win32/timers.h"

namespace dw::win32 {

namespace {
// The one system timer of the main window that wakes the book.
constexpr UINT_PTR kSystemId = 1;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerMs = 1'000'000;
}  // namespace

SystemClock::SystemClock() {
  LARGE_INTEGER f;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
}

std::int64_t SystemClock::SteadyNs() const {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // In two parts, so that a counter of many ticks a second does not overflow.
  return c.QuadPart / frequency_ * kNsPerSecond +
         c.QuadPart % frequency_ * kNsPerSecond / frequency_;
}

std::int64_t SystemClock::WallNs() const {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;  // 1601 -> 1970, 100 ns
  return (ticks - kUnixEpochTicks) * 100;
}

TimerWake::~TimerWake() {
  KillTimer(target_, kSystemId);
}

void TimerWake::Arm(std::optional<std::int64_t> wakeNs, std::int64_t nowNs) {
  if (!wakeNs) {
    KillTimer(target_, kSystemId);
    return;
  }
  const std::int64_t wait = *wakeNs - nowNs;
  std::int64_t delay = wait <= 0 ? 0 : (wait + kNsPerMs - 1) / kNsPerMs;
  if (delay < USER_TIMER_MINIMUM) delay = USER_TIMER_MINIMUM;
  if (delay > USER_TIMER_MAXIMUM) delay = USER_TIMER_MAXIMUM;
  SetTimer(target_, kSystemId, static_cast<UINT>(delay), nullptr);
}

bool TimerWake::Ours(UINT_PTR systemId) {
  return systemId == kSystemId;
}

}  // namespace dw::win32
