// The background refresh's rules: one piece of work at a time (a second one asked for while
// the first runs is skipped, not queued), the result runs on the GUI thread only, in the
// order the work ended, and an abandoned piece's result never runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/fake_desktop.h"
#include "weather/background_refresh.h"

namespace dw {
namespace {

using namespace std::chrono_literals;

// Holds the work until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    opened_.wait(guard, [this] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = false;
};

struct Recorder {
  std::vector<int> applied;  // written on the test's (GUI) thread only
  std::thread::id guiThread = std::this_thread::get_id();
  std::atomic<int> started{0};
  bool appliedElsewhere = false;

  BackgroundRefresh::Work Piece(int id, Gate* gate = nullptr) {
    return [this, id, gate]() -> std::function<void()> {
      ++started;
      if (gate) gate->Wait();
      return [this, id] {
        if (std::this_thread::get_id() != guiThread) appliedElsewhere = true;
        applied.push_back(id);
      };
    };
  }
};

// Runs what was posted until `done` holds, or gives up after a few seconds.
template <typename Done>
bool PumpUntil(testing::ManualGuiThread& gui, Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    gui.RunPosted();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(BackgroundRefresh, OnePieceAtATimeAndTheOthersAreSkipped) {
  testing::ManualGuiThread gui;
  Recorder r;
  Gate gate;
  BackgroundRefresh refresh(gui);
  ASSERT_TRUE(refresh.Start(r.Piece(1, &gate)));
  EXPECT_TRUE(refresh.Running());
  // Falling due while the first runs: skipped, not queued.
  EXPECT_FALSE(refresh.Start(r.Piece(2)));
  EXPECT_FALSE(refresh.Start(r.Piece(3)));
  EXPECT_EQ(gui.RunPosted(), 0);  // nothing to hand back yet
  gate.Open();
  ASSERT_TRUE(PumpUntil(gui, [&] { return !r.applied.empty(); }));
  EXPECT_EQ(r.applied, std::vector<int>{1});
  EXPECT_EQ(r.started.load(), 1);
  EXPECT_FALSE(r.appliedElsewhere);
  // Once it has ended, the next one starts.
  ASSERT_TRUE(refresh.Start(r.Piece(4)));
  ASSERT_TRUE(PumpUntil(gui, [&] { return r.applied.size() == 2; }));
  EXPECT_EQ(r.applied, (std::vector<int>{1, 4}));
  EXPECT_FALSE(r.appliedElsewhere);
  EXPECT_TRUE(refresh.Abandon(1s));
}

TEST(BackgroundRefresh, FinishWithinRunsTheResultAtOnceAndOnlyOnce) {
  testing::ManualGuiThread gui;
  Recorder r;
  Gate gate;
  BackgroundRefresh refresh(gui);
  ASSERT_TRUE(refresh.Start(r.Piece(7, &gate)));
  // Still held: the wait gives up after its limit, and nothing ran.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(refresh.FinishWithin(50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
  EXPECT_TRUE(r.applied.empty());
  gate.Open();
  ASSERT_TRUE(refresh.FinishWithin(10s));
  EXPECT_EQ(r.applied, std::vector<int>{7});
  // The posted copy of the hand-back finds the result gone.
  gui.RunPosted();
  EXPECT_EQ(r.applied, std::vector<int>{7});
  EXPECT_FALSE(r.appliedElsewhere);
}

TEST(BackgroundRefresh, AbandonAsksTheWorkToEndAndDropsItsResult) {
  testing::ManualGuiThread gui;
  Recorder r;
  Gate gate;
  std::atomic<int> abandonCalls{0};
  BackgroundRefresh refresh(gui, [&] {
    ++abandonCalls;
    gate.Open();  // the work notices and ends, as an aborted exchange does
  });
  ASSERT_TRUE(refresh.Start(r.Piece(1, &gate)));
  while (r.started.load() == 0) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(refresh.Abandon(5s));
  EXPECT_EQ(abandonCalls.load(), 1);
  gui.RunPosted();
  EXPECT_TRUE(r.applied.empty());
  // Nothing starts after the end.
  EXPECT_FALSE(refresh.Start(r.Piece(2)));
}

TEST(BackgroundRefresh, AbandonDoesNotWaitForWorkThatCannotBeInterrupted) {
  testing::ManualGuiThread gui;
  auto gate = std::make_shared<Gate>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    BackgroundRefresh refresh(gui);
    ASSERT_TRUE(refresh.Start([gate, ended]() -> std::function<void()> {
      gate->Wait();
      *ended = true;
      return [] { FAIL() << "an abandoned result ran"; };
    }));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(refresh.Abandon(100ms));  // detached, not waited for
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  }
  // The detached work still finds everything it uses, and hands nothing back.
  gate->Open();
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!*ended && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*ended);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(gui.RunPosted(), 0);
}

}  // namespace
}  // namespace dw
