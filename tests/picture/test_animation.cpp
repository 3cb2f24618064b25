// The animation player with a recording sink: order and looping, pausing without frames,
// stopping, decoding on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "picture/animation.h"
#include "picture/picture_files.h"

namespace dw::ui {
namespace {

using namespace std::chrono_literals;

// Records the first pixel of each frame shown (0 for an empty frame) under a mutex, because the
// player calls ShowFrame from its own thread. The notify wakes WaitFor.
class RecordingSink : public FrameSink {
 public:
  void ShowFrame(const Frame& frame, std::size_t) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(frame.argb.empty() ? 0 : frame.argb[0]);
    changed_.notify_all();
  }
  // Waits (up to a generous limit) until at least n frames were shown.
  std::vector<std::uint32_t> WaitFor(std::size_t n) {
    std::unique_lock lock(mutex_);
    // With the predicate, this returns early once n frames arrive, or after 10 s with fewer.
    // Callers therefore check the size of the copy.
    changed_.wait_for(lock, 10s, [&] { return shown_.size() >= n; });
    return shown_;
  }
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return shown_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint32_t> shown_;
};

// Three 1 × 1 frames whose single pixel is 1, 2 and 3, so each recorded value names the frame
// index plus one.
std::shared_ptr<const Picture> ThreeColours(int delayMs) {
  auto p = std::make_shared<Picture>();
  p->width = p->height = 1;
  for (std::uint32_t c : {1u, 2u, 3u}) p->frames.push_back(Frame{1, 1, {c}, delayMs});
  return p;
}

TEST(Animation, PlaysInOrderAndLoops) {
  RecordingSink sink;
  AnimationPlayer player(ThreeColours(1), sink);
  player.Start();
  std::vector<std::uint32_t> shown = sink.WaitFor(7);
  player.Stop();
  ASSERT_GE(shown.size(), 7u);
  // Indexes 0 to 6 must read 1,2,3,1,2,3,1, which shows the loop back to the first frame.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(shown[i], i % 3 + 1) << i;
}

// Keeps a copy of each frame it is given (its first pixel), as the X sink keeps pixmaps.
class KeepingSink : public RecordingSink {
 public:
  void ShowFrame(const Frame& frame, std::size_t index) override {
    {
      std::lock_guard lock(mutex_);
      // Keyed by index, so a later ShowKept can replay that frame without its decoded pixels.
      kept_[index] = frame.argb[0];
    }
    RecordingSink::ShowFrame(frame, index);
  }
  // Returns false for an index never kept. Otherwise it replays the pixel through RecordingSink so
  // the frame is counted like a decoded one.
  bool ShowKept(std::size_t index) override {
    std::uint32_t pixel;
    {
      std::lock_guard lock(mutex_);
      auto it = kept_.find(index);
      if (it == kept_.end()) return false;
      pixel = it->second;
    }
    RecordingSink::ShowFrame(Frame{1, 1, {pixel}, 0}, index);
    return true;
  }
  void FramesReleased() override { released_ = true; }
  std::atomic<bool> released_{false};

 private:
  std::mutex mutex_;
  std::map<std::size_t, std::uint32_t> kept_;
};

TEST(Animation, LetsGoOfTheFramesOnceTheSinkKeepsThemAllAndPlaysOn) {
  KeepingSink sink;
  auto picture = ThreeColours(1);
  // Taken before the move so the test can see whether the Picture was destroyed.
  std::weak_ptr<const Picture> frames = picture;
  AnimationPlayer player(std::move(picture), sink);
  player.Start();
  std::vector<std::uint32_t> shown = sink.WaitFor(12);
  EXPECT_TRUE(sink.released_);
  // Once every index has been kept, the player calls FramesReleased and drops its Picture. From
  // then on the frames come from ShowKept, yet the first 12 still cycle 1, 2, 3.
  EXPECT_FALSE(player.Frames());
  EXPECT_TRUE(frames.expired()) << "the player still holds the decoded frames";
  player.Stop();
  ASSERT_GE(shown.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(shown[i], i % 3 + 1) << i;
}

TEST(Animation, PausedShowsNothingUntilResumedAndStopJoins) {
  RecordingSink sink;
  AnimationPlayer player(ThreeColours(5), sink);
  player.Start();
  sink.WaitFor(2);
  player.Pause();
  // Lets a frame that was already being shown at Pause land before the count is taken.
  std::this_thread::sleep_for(20ms);  // let a frame in flight land
  const std::size_t atPause = sink.Count();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sink.Count(), atPause) << "no frames while paused";
  player.Resume();
  sink.WaitFor(atPause + 3);
  player.Stop();
  // Stop must join the thread: nothing may be shown once it has returned.
  const std::size_t atStop = sink.Count();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(sink.Count(), atStop) << "nothing after Stop returned";
  player.Stop();  // twice is harmless
}

TEST(Animation, DecodesOnItsThreadOrShowsTheBackdrop) {
  // A 2 × 2 GIF with red and blue palette entries and two full frames, the first all colour 0 and
  // the second all colour 1.
  const ByteSet gif =
      test::Gif(2, 2, {0xFF0000, 0x0000FF},
                {{0, 0, 2, 2, {0, 0, 0, 0}, 1, 1}, {0, 0, 2, 2, {1, 1, 1, 1}, 1, 1}});
  RecordingSink sink;
  AnimationPlayer player(std::make_shared<const ByteSet>(gif), 0, Size{4, 4}, sink);
  player.Start();
  std::vector<std::uint32_t> shown = sink.WaitFor(3);
  player.Stop();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], 0xFFFF0000u);
  EXPECT_EQ(shown[1], 0xFF0000FFu);
  ASSERT_TRUE(player.Frames());
  // The frames take the requested 4 × 4 size, not the file's 2 × 2.
  EXPECT_EQ(player.Frames()->width, 4);

  RecordingSink empty;
  // A header with a zero-sized screen and no frames cannot decode. The player instead shows one
  // frame of the backdrop 0xF0E6DF, recorded as 0xFFDFE6F0: opaque, with the first and third bytes
  // exchanged. It keeps no frames.
  AnimationPlayer broken(
      std::make_shared<const ByteSet>(ByteSet{'G', 'I', 'F', '8', '9', 'a', 0, 0}), 0xF0E6DF,
      Size{4, 4}, empty);
  broken.Start();
  shown = empty.WaitFor(1);
  broken.Stop();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], 0xFFDFE6F0u);
  EXPECT_FALSE(broken.Frames());
}

}  // namespace
}  // namespace dw::ui
