#include "shell/front/timer_book.h"

#include <algorithm>

#include "ui/interaction/timer_schedule.h"

namespace dw::shell::front {

namespace {
constexpr std::int64_t kNsPerMs = 1'000'000;
// A system's wake-up may come a little early; that much early counts as on time.
constexpr std::int64_t kEarlyNs = kNsPerMs;

std::int64_t PeriodNs(int periodMs) {
  return std::int64_t{periodMs} * kNsPerMs;
}
}  // namespace

void TimerBook::SetPeriod(int id, int periodMs) {
  Timer& t = timers_[id];
  t.periodMs = periodMs > 0 ? periodMs : 0;
  if (t.periodMs == 0) {
    t.kind = Kind::Stopped;
    return;
  }
  const std::int64_t steady = clock_.SteadyNs();
  if (ui::AlignsToSecond(t.periodMs)) {
    const std::int64_t wall = clock_.WallNs();
    t.kind = Kind::Aligned;
    t.dueWall = ui::FirstAlignedDue(wall, t.periodMs);
    t.dueSteady = steady + (t.dueWall - wall);
  } else {
    t.kind = Kind::Periodic;
    t.dueSteady = steady + PeriodNs(t.periodMs);
  }
}

void TimerBook::SetOnce(int id, int delayMs) {
  Timer& t = timers_[id];
  t.kind = Kind::Once;
  t.periodMs = 0;
  t.dueSteady = clock_.SteadyNs() + PeriodNs(std::max(delayMs, 0));
}

void TimerBook::Cancel(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.kind = Kind::Stopped;
}

void TimerBook::Hold(int id, bool held) {
  timers_[id].held = held;
}

void TimerBook::ClockChanged() {
  const std::int64_t steady = clock_.SteadyNs(), wall = clock_.WallNs();
  for (auto& [id, t] : timers_) {
    if (t.kind != Kind::Aligned || t.dueSteady <= steady) continue;
    t.dueWall = ui::RealignedDue(wall, t.dueSteady - steady);
    t.dueSteady = steady + (t.dueWall - wall);
  }
}

std::optional<std::int64_t> TimerBook::NextWakeNs() const {
  std::optional<std::int64_t> next;
  for (const auto& [id, t] : timers_)
    if (t.kind != Kind::Stopped && !t.held && (!next || t.dueSteady < *next)) next = t.dueSteady;
  return next;
}

bool TimerBook::ComesDue(Timer& t, std::int64_t steady, std::int64_t wall) {
  if (t.kind == Kind::Stopped) return false;
  if (t.kind != Kind::Aligned) return steady + kEarlyNs >= t.dueSteady;
  // Kept to the second: the wall clock, which the handler reads, says when.
  const std::int64_t left = t.dueWall - wall;
  if (left <= kEarlyNs) return true;
  if (steady + kEarlyNs < t.dueSteady) return false;
  // The steady wait is over but the wall clock is not there yet. A wall clock set back
  // without a word from the system would keep the timer waiting for as long: it is due now
  // and goes on from the wall clock (Deliver). Otherwise the two clocks drifted a little.
  if (left > PeriodNs(t.periodMs)) return true;
  t.dueSteady = steady + left;
  return false;
}

std::vector<int> TimerBook::DueNow() {
  const std::int64_t steady = clock_.SteadyNs(), wall = clock_.WallNs();
  std::vector<std::pair<std::int64_t, int>> due;
  for (auto& [id, t] : timers_)
    if (!t.held && ComesDue(t, steady, wall)) due.emplace_back(t.dueSteady, id);
  std::sort(due.begin(), due.end());
  std::vector<int> ids;
  for (const auto& [at, id] : due) ids.push_back(id);
  return ids;
}

bool TimerBook::Deliver(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.held) return false;
  Timer& t = it->second;
  const std::int64_t steady = clock_.SteadyNs(), wall = clock_.WallNs();
  if (!ComesDue(t, steady, wall)) return false;
  switch (t.kind) {
    case Kind::Once:
      t.kind = Kind::Stopped;
      break;
    case Kind::Periodic:
      // The same beat on; the periods missed meanwhile are not made up.
      t.dueSteady = ui::NextAlignedDue(t.dueSteady, steady, t.periodMs);
      break;
    case Kind::Aligned:
      t.dueWall = ui::NextAlignedDue(t.dueWall, wall, t.periodMs);
      if (t.dueWall - wall > PeriodNs(t.periodMs))
        t.dueWall = ui::FirstAlignedDue(wall, t.periodMs);
      t.dueSteady = steady + (t.dueWall - wall);
      break;
    case Kind::Stopped:
      return false;
  }
  return true;
}

}  // namespace dw::shell::front
