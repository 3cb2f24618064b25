// The doorbell the animation thread sleeps on: a deadline ends the sleep, a ring cuts it
// short, and a ring that came after the count was read is never slept through.
#include "platform/doorbell.h"

#include <gtest/gtest.h>

#include <thread>

namespace dw::platform {
namespace {

using Clock = Doorbell::Clock;
using std::chrono::milliseconds;

TEST(Doorbell, TheDeadlineEndsTheSleepNotBefore) {
  Doorbell bell;
  for (auto wait : {milliseconds(0), milliseconds(-5), milliseconds(30)}) {
    const auto deadline = Clock::now() + wait;
    EXPECT_TRUE(bell.SleepUntil(bell.Rings(), deadline));
    EXPECT_GE(Clock::now(), deadline);
  }
}

TEST(Doorbell, ARingSinceTheReadingIsNeverSleptThrough) {
  Doorbell bell;
  const std::uint32_t seen = bell.Rings();
  bell.Ring();
  // A sleep that missed the ring would last ten seconds and report the deadline.
  EXPECT_FALSE(bell.SleepUntil(seen, Clock::now() + std::chrono::seconds(10)));
  EXPECT_FALSE(bell.SleepUntil(seen, Clock::time_point::max()));
  EXPECT_NE(bell.Rings(), seen);
}

TEST(Doorbell, ARingFromAnotherThreadWakesASleeper) {
  for (bool withDeadline : {false, true}) {
    Doorbell bell;
    const std::uint32_t seen = bell.Rings();
    std::thread ringer([&] {
      std::this_thread::sleep_for(milliseconds(50));
      bell.Ring();
    });
    const auto deadline =
        withDeadline ? Clock::now() + std::chrono::seconds(30) : Clock::time_point::max();
    EXPECT_FALSE(bell.SleepUntil(seen, deadline)) << withDeadline;
    ringer.join();
  }
}

}  // namespace
}  // namespace dw::platform
