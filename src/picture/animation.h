// Plays an animated picture on a thread of its own: shows each frame for its delay, then the
// next, looping forever. Sleeping is deadline-based, so delays do not drift; between two
// frames the thread sleeps once and wakes once, and a paused player sleeps without waking
// until it is resumed or stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "picture/colour.h"
#include "picture/picture.h"
#include "platform/doorbell.h"
#include "text/values.h"

namespace dw::ui {

// Where the player puts its frames. Called on the player's thread only, one frame at a time.
// An index always means the same frame of the picture being played.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void ShowFrame(const Frame& frame, std::size_t index) = 0;
  // Shows frame `index` from a copy of the sink's own, when it kept one. Once it has said
  // yes for an index it keeps that copy for as long as it lives: when every frame is kept
  // the player lets go of the decoded pixels and tells the sink so.
  virtual bool ShowKept(std::size_t /*index*/) { return false; }
  virtual void FramesReleased() {}
};

class AnimationPlayer {
 public:
  // Plays frames that are already decoded (and scaled to the box).
  AnimationPlayer(std::shared_ptr<const Picture> frames, FrameSink& sink);
  // Decodes the picture on the player's thread first, each frame scaled to frameSize, then
  // plays it. When the bytes do not decode, shows one frame of the backdrop colour (the box
  // without a picture) and ends.
  AnimationPlayer(std::shared_ptr<const ByteSet> bytes, Colour backdrop, Size frameSize,
                  FrameSink& sink);
  ~AnimationPlayer();  // stops and joins
  AnimationPlayer(const AnimationPlayer&) = delete;
  AnimationPlayer& operator=(const AnimationPlayer&) = delete;

  void Start();  // starts the thread (once); the first frame is shown at once
  void Stop();   // stops the thread and waits until it has ended; idempotent
  // While paused the thread sleeps without any wake-up; Resume shows the current frame
  // again at once and carries on from it.
  void Pause();
  void Resume();

  // Frames shown so far (for tests and measurements).
  std::uint64_t FramesShown() const;
  // The decoded picture, once the player has it (null before, when it did not decode, and
  // once the sink keeps every frame).
  std::shared_ptr<const Picture> Frames() const;

 private:
  void Run();

  std::shared_ptr<const Picture> picture_;
  std::shared_ptr<const ByteSet> bytes_;
  Colour backdrop_ = 0;
  Size frameSize_;
  FrameSink& sink_;

  mutable std::mutex mutex_;
  platform::Doorbell bell_;  // rung by Stop, Pause and Resume
  // Read by the thread before every frame without the mutex: a ring comes after each change.
  std::atomic<bool> stopping_{false};
  std::atomic<bool> cancel_{false};  // Stop cuts a decode on the thread short
  std::atomic<bool> paused_{false};
  bool started_ = false;
  std::atomic<std::uint64_t> shown_{0};
  std::thread thread_;
};

}  // namespace dw::ui
