#include "shell/win32/timers.h"

#include "ui/interaction/timer_schedule.h"

namespace dw::win32 {

namespace {
// System timer ids are the timer ids plus one: the system gives id 0 no meaning of its own,
// but a control at index 0 is a timer like any other.
UINT_PTR SystemId(int id) {
  return static_cast<UINT_PTR>(id) + 1;
}
constexpr std::int64_t kNsPerMs = 1'000'000;
// The system's timers may come a little early; that much early counts as on time.
constexpr std::int64_t kEarlyNs = kNsPerMs;
}  // namespace

std::int64_t WallClockNs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;  // 1601 -> 1970, 100 ns
  return (ticks - kUnixEpochTicks) * 100;
}

TimerSet::~TimerSet() {
  for (auto& [id, t] : timers_) KillTimer(target_, SystemId(id));
}

void TimerSet::Arm(int id, Timer& t) {
  if (t.held) {
    KillTimer(target_, SystemId(id));
    return;
  }
  UINT delay = static_cast<UINT>(t.periodMs);
  if (t.aligned) {
    const std::int64_t wait = t.dueReal - WallClockNs();
    delay = wait <= 0 ? USER_TIMER_MINIMUM : static_cast<UINT>((wait + kNsPerMs - 1) / kNsPerMs);
  }
  SetTimer(target_, SystemId(id), delay < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : delay, nullptr);
}

void TimerSet::SetPeriod(int id, int periodMs) {
  if (periodMs <= 0) {
    Cancel(id);
    return;
  }
  Timer& t = timers_[id];
  const bool held = t.held;
  t = Timer{};
  t.held = held;
  t.periodMs = periodMs;
  t.aligned = ui::AlignsToSecond(periodMs);
  if (t.aligned) t.dueReal = ui::FirstAlignedDue(WallClockNs(), periodMs);
  Arm(id, t);
}

void TimerSet::SetOnce(int id, int delayMs) {
  Timer& t = timers_[id];
  t = Timer{};
  t.periodMs = delayMs > 0 ? delayMs : 1;
  t.once = true;
  Arm(id, t);
}

void TimerSet::Cancel(int id) {
  KillTimer(target_, SystemId(id));
  timers_.erase(id);
}

void TimerSet::Hold(int id, bool held) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.held == held) return;
  Timer& t = it->second;
  t.held = held;
  if (held || !t.aligned) {
    // A periodic timer that is not aligned keeps its own rhythm; while held its events are
    // dropped in Fired.
    if (held && t.aligned) KillTimer(target_, SystemId(id));
    return;
  }
  Arm(id, t);  // overdue: at once
}

void TimerSet::ClockChanged() {
  // How long was left is unknown once the clock has moved: the next event comes about one
  // period from now, on the new second grid.
  const std::int64_t now = WallClockNs();
  for (auto& [id, t] : timers_) {
    if (!t.aligned) continue;
    t.dueReal = ui::FirstAlignedDue(now, t.periodMs);
    Arm(id, t);
  }
}

int TimerSet::Fired(UINT_PTR systemId) {
  if (systemId == 0) return -1;
  const int id = static_cast<int>(systemId - 1);
  auto it = timers_.find(id);
  if (it == timers_.end()) {
    KillTimer(target_, systemId);
    return -1;
  }
  Timer& t = it->second;
  if (t.once) {
    timers_.erase(it);
    KillTimer(target_, systemId);
    return id;
  }
  if (!t.aligned) return t.held ? -1 : id;
  if (t.held) {
    KillTimer(target_, systemId);
    return -1;
  }
  const std::int64_t now = WallClockNs();
  if (now + kEarlyNs < t.dueReal) {
    Arm(id, t);  // early: wait for the rest
    return -1;
  }
  t.dueReal = ui::NextAlignedDue(t.dueReal, now, t.periodMs);
  Arm(id, t);
  return id;
}

}  // namespace dw::win32
