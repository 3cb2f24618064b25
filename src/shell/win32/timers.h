// The periodic timers of the control model on the system's window timers (WM_TIMER to the
// main window). Timers of whole seconds keep to the wall-clock second (ui/interaction/
// timer_schedule.h): each is a one-shot timer to its next due moment, armed again once it
// fired, and put back on the grid when the system's clock is set. A timer that fell behind
// while a handler blocked delivers one event, not a backlog.
#pragma once

#include "shell/win32/windows.h"

#include <cstdint>
#include <map>

namespace dw::win32 {

class TimerSet {
 public:
  explicit TimerSet(HWND target) : target_(target) {}
  ~TimerSet();
  TimerSet(const TimerSet&) = delete;
  TimerSet& operator=(const TimerSet&) = delete;

  // Gives timer `id` (0 or more) a new period as of now (0: stopped); its first event comes
  // one period later (aligned timers: on the nearest turn of the second).
  void SetPeriod(int id, int periodMs);
  // One-shot delay on timer `id`, replacing any before.
  void SetOnce(int id, int delayMs);
  void Cancel(int id);
  // A held timer is not waited on: it comes due at most once meanwhile, and that one event
  // is delivered as soon as it is released.
  void Hold(int id, bool held);
  // The system's clock was set: aligned timers go back on the second grid.
  void ClockChanged();

  // WM_TIMER came for the system timer `systemId`: the timer's id when its event is to be
  // delivered now, once; -1 when not (early, held, or not ours).
  int Fired(UINT_PTR systemId);

 private:
  struct Timer {
    int periodMs = 0;
    bool aligned = false;
    bool once = false;
    bool held = false;
    std::int64_t dueReal = 0;  // aligned: when the event is due, wall clock (ns)
  };
  void Arm(int id, Timer& t);

  HWND target_;
  std::map<int, Timer> timers_;
};

// The wall clock in nanoseconds since 1970.
std::int64_t WallClockNs();

}  // namespace dw::win32
