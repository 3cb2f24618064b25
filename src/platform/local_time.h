// The system clock, read as local wall-clock time in whole seconds, and the two clocks the
// program's timing needs: the wall clock, and one that runs only while the system is awake.
#pragma once

#include <cstdint>

namespace dw::platform {

struct LocalTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (60 only on a leap second the system reports)
};

// One reading of the local time now, in the time zone the system has now (a zone changed
// while the program runs shows at the next reading).
LocalTime ReadLocalTime();

// The local time at a moment of the wall clock (milliseconds since 1970, UTC).
LocalTime LocalTimeAt(std::int64_t wallMs);

// The wall clock: milliseconds since 1970, UTC, as the user or the time service set it.
std::int64_t WallClockMs();

// Milliseconds on a clock that is never set and stands still while the system sleeps: the
// wall clock running ahead of it tells that the system slept.
std::int64_t AwakeClockMs();

}  // namespace dw::platform
