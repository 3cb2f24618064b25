// The X11 shell's way back to the GUI thread: work posted from other threads wakes a poll on
// the descriptor and runs on the polling thread, in the order posted.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

#include "shell/x11/posted_work.h"

namespace dw::x11 {
namespace {

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(PostedWork, WakesThePollAndRunsEverythingInOrderOnThePollingThread) {
  PostedWork posted;
  ASSERT_GE(posted.Fd(), 0);
  EXPECT_FALSE(Readable(posted.Fd(), 0));
  const auto gui = std::this_thread::get_id();
  std::vector<int> ran;  // touched by the polling thread only
  bool elsewhere = false;
  constexpr int kThreads = 4, kEach = 250;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        posted.Post([&, t, i] {
          if (std::this_thread::get_id() != gui) elsewhere = true;
          ran.push_back(t * kEach + i);
        });
    });
  }
  int total = 0;
  while (total < kThreads * kEach) {
    ASSERT_TRUE(Readable(posted.Fd(), 5000)) << "no wake-up after " << total;
    total += posted.RunQueued([] { return true; });
  }
  for (auto& p : posters) p.join();
  // A poster's wake-up can land after the loop already took its work: that pass runs nothing.
  if (Readable(posted.Fd(), 0)) {
    EXPECT_EQ(posted.RunQueued([] { return true; }), 0);
  }
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(ran.size(), std::size_t{kThreads * kEach});
  // Each poster's pieces ran in the order it posted them.
  std::vector<int> last(kThreads, -1);
  for (int id : ran) {
    EXPECT_GT(id % kEach, last[id / kEach]);
    last[id / kEach] = id % kEach;
  }
  EXPECT_FALSE(Readable(posted.Fd(), 0));  // all consumed: the loop sleeps again
}

TEST(PostedWork, StopsWhenTheLoopEndsAndPostsDuringARunWaitForTheNext) {
  PostedWork posted;
  int ran = 0;
  posted.Post([&] {
    ++ran;
    posted.Post([&] { ran += 10; });  // from the GUI thread itself
  });
  posted.Post([&] { ran += 100; });
  bool goOn = true;
  EXPECT_EQ(posted.RunQueued([&] { return goOn; }), 2);
  EXPECT_EQ(ran, 101);
  EXPECT_TRUE(Readable(posted.Fd(), 0));
  goOn = false;  // the loop has ended: what is left is dropped unrun
  EXPECT_EQ(posted.RunQueued([&] { return goOn; }), 0);
  EXPECT_EQ(ran, 101);
}

}  // namespace
}  // namespace dw::x11
