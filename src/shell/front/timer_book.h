// The timer book: every timer a shell runs (the control model's periodic timers, those kept
// to the wall-clock second, the shell's own one-shot delays) and whether one is held, kept
// once for every system. The book decides when each timer comes due; a port only wakes the
// program at the right moment.
//
// What a port must do:
//   - give the book its clocks (TimerClock): a steady one, on which it also measures its
//     wake-ups, and the wall clock;
//   - before it sleeps (and after any change to the book), arm one wake-up of its system at
//     NextWakeNs() on the steady clock, or none when that is empty; a wake-up a little early
//     or late is harmless;
//   - when woken (or whenever it likes), deliver DueNow(): for each id in turn, Deliver(id)
//     and run the timer's event when that says true (a handler may stop or hold another
//     timer of the list meanwhile, and Deliver then says false);
//   - call ClockChanged() when the system says the wall clock was set (or the system
//     resumed): timers kept to the second go back on the grid.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace dw::shell::front {

// The two clocks the book reads, in nanoseconds.
class TimerClock {
 public:
  virtual ~TimerClock() = default;
  // A clock that is never set; the port's wake-ups are measured on it.
  virtual std::int64_t SteadyNs() const = 0;
  // The wall clock, since 1970 (UTC), as the user or the time service set it.
  virtual std::int64_t WallNs() const = 0;
};

class TimerBook {
 public:
  explicit TimerBook(const TimerClock& clock) : clock_(clock) {}

  // Gives timer `id` a new period as of now (0: stopped); its first event comes one period
  // later. Periods of whole seconds keep to the turn of the wall-clock second
  // (ui/interaction/timer_schedule.h).
  void SetPeriod(int id, int periodMs);
  // One event after `delayMs` on timer `id`, replacing whatever it ran before.
  void SetOnce(int id, int delayMs);
  // Stops timer `id`; whether it is held stays as it was.
  void Cancel(int id);
  // A held timer is not waited on: it comes due at most once meanwhile, and that one event
  // is delivered as soon as it is released. A hold outlives the timer's stops and restarts,
  // and may come before the timer ever starts.
  void Hold(int id, bool held);
  // The wall clock was set: timers kept to the second wait what they still had to wait, put
  // back on the second grid. Those already due stay due.
  void ClockChanged();

  // When the next timer not held comes due, on the steady clock (maybe already past); none
  // when nothing is to be waited for.
  std::optional<std::int64_t> NextWakeNs() const;
  // The timers not held that are due now, earliest first. A timer kept to the second whose
  // steady wait ran out before the wall clock reached its moment is not due yet: its
  // wake-up moves to the rest of the wait.
  std::vector<int> DueNow();
  // Takes the event of timer `id` when it is due now and not held: a one-shot timer stops, a
  // periodic one is scheduled again. However many periods passed, that is one event.
  bool Deliver(int id);

 private:
  enum class Kind { Stopped, Periodic, Aligned, Once };
  struct Timer {
    Kind kind = Kind::Stopped;
    int periodMs = 0;
    bool held = false;
    std::int64_t dueSteady = 0;
    std::int64_t dueWall = 0;  // Aligned: the moment on the wall clock
  };
  bool ComesDue(Timer& t, std::int64_t steady, std::int64_t wall);

  const TimerClock& clock_;
  std::map<int, Timer> timers_;
};

}  // namespace dw::shell::front
