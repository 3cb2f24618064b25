// Local time from the system clock, with the time zone and daylight saving the user set.
#include <windows.h>

#include "platform/clock.h"

namespace dw::platform {

LocalTime ReadLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace dw::platform
