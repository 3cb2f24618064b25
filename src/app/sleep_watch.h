// Tells that the system slept: the wall clock ran on while the awake clock stood still. A
// clock set forward by hand looks the same, and is treated the same: the weather may be old.
#pragma once

#include <cstdint>

namespace dw {

class SleepWatch {
 public:
  // Less than this between the two clocks is drift, a leap second or a slow event loop.
  static constexpr std::int64_t kSleptMs = 10000;

  SleepWatch(std::int64_t wallMs, std::int64_t awakeMs) : offset_(wallMs - awakeMs) {}
  // True when the wall clock ran ahead by more than kSleptMs since the last look. A clock set
  // back is only taken in, so a later sleep is measured from there.
  bool Slept(std::int64_t wallMs, std::int64_t awakeMs) {
    const std::int64_t offset = wallMs - awakeMs;
    const bool slept = offset - offset_ > kSleptMs;
    offset_ = offset;
    return slept;
  }

 private:
  std::int64_t offset_;
};

}  // namespace dw
