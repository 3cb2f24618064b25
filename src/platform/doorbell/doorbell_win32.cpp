// The doorbell on WaitOnAddress: the sleep waits on the ring count itself, so a ring after
// the count was read makes the sleep return at once. Windows takes a relative time-out in
// milliseconds, recomputed after every wake-up.
#include "platform/doorbell.h"

#include <windows.h>

namespace dw::platform {

bool Doorbell::SleepUntil(std::uint32_t seen, Clock::time_point deadline) {
  const bool forever = deadline == Clock::time_point::max();
  for (;;) {
    if (Rings() != seen) return false;
    DWORD timeout = INFINITE;
    if (!forever) {
      const auto now = Clock::now();
      if (now >= deadline) return true;
      // Rounded up: waking early would only mean another wait.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      timeout = ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms);
    }
    std::uint32_t expected = seen;
    WaitOnAddress(reinterpret_cast<volatile void*>(&rings_), &expected, sizeof expected, timeout);
  }
}

void Doorbell::Ring() {
  rings_.fetch_add(1, std::memory_order_release);
  WakeByAddressAll(reinterpret_cast<void*>(&rings_));
}

}  // namespace dw::platform
