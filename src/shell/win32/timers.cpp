#include "shell/win32/timers.h"

namespace dw::win32 {

namespace {
// The one system timer of the main window that wakes the book.
constexpr UINT_PTR kSystemId = 1;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerMs = 1'000'000;
}  // namespace

TimerSet::SystemClock::SystemClock() {
  LARGE_INTEGER f;
  if (QueryPerformanceFrequency(&f) && f.QuadPart > 0) frequency_ = f.QuadPart;
}

std::int64_t TimerSet::SystemClock::SteadyNs() const {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // In two parts, so that a counter of many ticks a second does not overflow.
  return c.QuadPart / frequency_ * kNsPerSecond +
         c.QuadPart % frequency_ * kNsPerSecond / frequency_;
}

std::int64_t TimerSet::SystemClock::WallNs() const {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;  // 1601 -> 1970, 100 ns
  return (ticks - kUnixEpochTicks) * 100;
}

TimerSet::~TimerSet() {
  KillTimer(target_, kSystemId);
}

void TimerSet::Arm() {
  const auto wake = book_.NextWakeNs();
  if (!wake) {
    KillTimer(target_, kSystemId);
    return;
  }
  const std::int64_t wait = *wake - clock_.SteadyNs();
  std::int64_t delay = wait <= 0 ? 0 : (wait + kNsPerMs - 1) / kNsPerMs;
  if (delay < USER_TIMER_MINIMUM) delay = USER_TIMER_MINIMUM;
  if (delay > USER_TIMER_MAXIMUM) delay = USER_TIMER_MAXIMUM;
  SetTimer(target_, kSystemId, static_cast<UINT>(delay), nullptr);
}

void TimerSet::SetPeriod(int id, int periodMs) {
  book_.SetPeriod(id, periodMs);
  Arm();
}

void TimerSet::SetOnce(int id, int delayMs) {
  book_.SetOnce(id, delayMs);
  Arm();
}

void TimerSet::Cancel(int id) {
  book_.Cancel(id);
  Arm();
}

void TimerSet::Hold(int id, bool held) {
  book_.Hold(id, held);
  Arm();
}

void TimerSet::ClockChanged() {
  book_.ClockChanged();
  Arm();
}

std::vector<int> TimerSet::Fired(UINT_PTR systemId) {
  if (systemId != kSystemId) return {};
  std::vector<int> due = book_.DueNow();
  Arm();
  return due;
}

bool TimerSet::Deliver(int id) {
  const bool due = book_.Deliver(id);
  if (due) Arm();
  return due;
}

}  // namespace dw::win32
