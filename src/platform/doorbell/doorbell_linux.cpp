// The doorbell on a futex: the sleep waits on the ring count itself, against an absolute
// deadline on the monotonic clock (the steady clock's), so a ring after the count was read
// makes the sleep return at once.
#include "platform/doorbell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace dw::platform {

bool Doorbell::SleepUntil(std::uint32_t seen, Clock::time_point deadline) {
  timespec at{};
  const bool forever = deadline == Clock::time_point::max();
  if (!forever) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    at.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    at.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    if (ns < 0) at = timespec{};
  }
  for (;;) {
    if (Rings() != seen) return false;
    long r =
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&rings_), FUTEX_WAIT_BITSET_PRIVATE,
                seen, forever ? nullptr : &at, nullptr, FUTEX_BITSET_MATCH_ANY);
    if (r != 0) {
      if (errno == ETIMEDOUT) return true;
      if (errno == EAGAIN) return false;  // rang before the sleep began
      // EINTR: sleep on.
    }
    // Woken (or a spurious wake-up): the count says whether it rang.
  }
}

void Doorbell::Ring() {
  rings_.fetch_add(1, std::memory_order_release);
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&rings_), FUTEX_WAKE_PRIVATE, INT_MAX,
          nullptr, nullptr, 0);
}

}  // namespace dw::platform
