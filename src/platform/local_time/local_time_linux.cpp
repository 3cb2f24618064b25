// Local time from the realtime clock. clock_gettime rather than time(): time() can lag the
// real clock by some milliseconds, which would show a second late right after it turns.
#include <time.h>

#include "platform/local_time.h"

namespace dw::platform {

namespace {
std::int64_t Ms(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}
}  // namespace

LocalTime LocalTimeAt(std::int64_t wallMs) {
  // localtime_r reads the zone once per process; tzset() reads it again when the zone file
  // (/etc/localtime, or what TZ names) is another one now, at the cost of a stat.
  tzset();
  const time_t seconds = static_cast<time_t>(wallMs >= 0 ? wallMs / 1000 : (wallMs - 999) / 1000);
  tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return LocalTime{1970, 1, 1, 0, 0, 0};
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

LocalTime ReadLocalTime() {
  return LocalTimeAt(WallClockMs());
}

std::int64_t WallClockMs() {
  return Ms(CLOCK_REALTIME);
}

std::int64_t AwakeClockMs() {
  // CLOCK_MONOTONIC does not count the time the system slept (CLOCK_BOOTTIME would).
  return Ms(CLOCK_MONOTONIC);
}

}  // namespace dw::platform
