// Telling a sleep from the two clocks: the wall clock running ahead of the awake clock.
#include <gtest/gtest.h>

#include "app/sleep_watch.h"

namespace dw {
namespace {

TEST(SleepWatch, TellsTheWallClockRunningAhead) {
  struct Step {
    std::int64_t wallMs, awakeMs;
    bool slept;
  } steps[] = {
      {1'000'000, 5'000, false},   // both ran 1 s
      {1'009'000, 13'000, false},  // 1 s of drift over a slow loop
      {4'609'000, 14'000, true},   // an hour asleep
      {4'610'000, 15'000, false},  // measured from there on
      {1'000'000, 16'000, false},  // the clock set back: taken in, not a sleep
      {1'030'000, 17'000, true},   // a sleep after it counts from the new offset
  };
  SleepWatch watch(999'000, 4'000);
  for (const Step& s : steps) EXPECT_EQ(watch.Slept(s.wallMs, s.awakeMs), s.slept) << s.wallMs;
}

}  // namespace
}  // namespace dw
