// Local time from the system clock, with the time zone and daylight saving the user set
// (GetLocalTime follows a change of zone at once; nothing is cached here).
#include <windows.h>

#include "platform/local_time.h"

namespace dw::platform {

namespace {
// FILETIME counts 100 ns from 1601; 1970 is this many of them later.
constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;

LocalTime FromSystemTime(const SYSTEMTIME& t) {
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}
}  // namespace

LocalTime ReadLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return FromSystemTime(now);
}

LocalTime LocalTimeAt(std::int64_t wallMs) {
  const std::int64_t ticks = wallMs * 10000 + kUnixEpochIn100ns;
  FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utcTime{}, local{};
  if (ticks < 0 || !FileTimeToSystemTime(&utc, &utcTime) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &local))
    return LocalTime{1970, 1, 1, 0, 0, 0};
  return FromSystemTime(local);
}

std::int64_t WallClockMs() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - kUnixEpochIn100ns) / 10000;
}

std::int64_t AwakeClockMs() {
  // The interrupt time without the time spent asleep or hibernating.
  ULONGLONG unbiased = 0;
  if (!QueryUnbiasedInterruptTime(&unbiased)) return static_cast<std::int64_t>(GetTickCount64());
  return static_cast<std::int64_t>(unbiased / 10000);
}

}  // namespace dw::platform
