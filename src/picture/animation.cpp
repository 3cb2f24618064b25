// The animation thread: decodes (if asked), then shows frame after frame against deadlines
// on the steady clock, so the delays add up to the cycle without drifting.
#include "picture/animation.h"

#include <chrono>
#include <vector>

namespace dw::ui {

AnimationPlayer::AnimationPlayer(std::shared_ptr<const Picture> frames, FrameSink& sink)
    : picture_(std::move(frames)), sink_(sink) {}

AnimationPlayer::AnimationPlayer(std::shared_ptr<const ByteSet> bytes, Colour backdrop,
                                 Size frameSize, FrameSink& sink)
    : bytes_(std::move(bytes)), backdrop_(backdrop), frameSize_(frameSize), sink_(sink) {}

AnimationPlayer::~AnimationPlayer() {
  Stop();
}

void AnimationPlayer::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { Run(); });
}

void AnimationPlayer::Stop() {
  cancel_ = true;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  bell_.Ring();
  if (thread_.joinable()) thread_.join();
}

void AnimationPlayer::Pause() {
  {
    std::lock_guard lock(mutex_);
    if (paused_) return;
    paused_ = true;
  }
  bell_.Ring();
}

void AnimationPlayer::Resume() {
  {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
  }
  bell_.Ring();
}

std::uint64_t AnimationPlayer::FramesShown() const {
  return shown_.load();
}

std::shared_ptr<const Picture> AnimationPlayer::Frames() const {
  std::lock_guard lock(mutex_);
  return picture_;
}

void AnimationPlayer::Run() {
  using Clock = std::chrono::steady_clock;
  std::shared_ptr<const Picture> picture;
  {
    std::lock_guard lock(mutex_);
    picture = picture_;
  }
  if (!picture && bytes_) {
    std::optional<Picture> decoded = DecodePicture(*bytes_, backdrop_, frameSize_, cancel_);
    if (decoded) picture = std::make_shared<const Picture>(std::move(*decoded));
    std::lock_guard lock(mutex_);
    picture_ = picture;
  }
  if (!picture || picture->frames.empty()) {
    // Not a picture after all: the box shows only its background colour.
    std::unique_lock lock(mutex_);
    if (stopping_ || cancel_) return;
    lock.unlock();
    sink_.ShowFrame(SolidFrame(frameSize_.width, frameSize_.height, backdrop_), 0);
    return;
  }

  // The delays outlive the pixels, which go once the sink has kept every frame.
  std::vector<int> delays;
  for (const Frame& f : picture->frames) delays.push_back(f.delayMs > 0 ? f.delayMs : 50);
  const std::size_t count = delays.size();
  std::size_t index = 0, keptInARow = 0;
  // `due`: the deadline came (or playing begins), a frame is to be shown; `advance`: it is
  // the next one; `resumed`: carry on from the current frame, shown again at once.
  bool due = true, advance = false, resumed = false;
  Clock::time_point deadline = Clock::now();
  for (;;) {
    // Read before the state it announces: a ring from here on cuts the next sleep short.
    const std::uint32_t seen = bell_.Rings();
    if (stopping_.load(std::memory_order_acquire)) break;
    const bool paused = paused_.load(std::memory_order_acquire);
    if (paused) {
      // No deadline: a paused player sleeps until Resume or Stop.
      resumed = true;
      bell_.SleepUntil(seen, Clock::time_point::max());
      continue;
    }
    if (resumed) {
      resumed = advance = false;
      due = true;
      deadline = Clock::now();
    }
    if (due) {
      if (advance) index = (index + 1) % count;
      due = advance = false;
      if (sink_.ShowKept(index)) {
        if (picture && ++keptInARow == count) {
          picture.reset();
          {
            std::lock_guard lock(mutex_);
            picture_.reset();
          }
          sink_.FramesReleased();
        }
      } else if (picture) {
        sink_.ShowFrame(picture->frames[index], index);
        keptInARow = 0;
      }
      ++shown_;
      deadline += std::chrono::milliseconds(delays[index]);
      // After a long stall (a blocked sink), start counting afresh instead of racing.
      if (deadline < Clock::now() - std::chrono::seconds(1)) deadline = Clock::now();
    }
    if (count == 1) {
      // A still picture: shown once, then nothing to do until something changes.
      bell_.SleepUntil(seen, Clock::time_point::max());
      continue;
    }
    if (bell_.SleepUntil(seen, deadline)) due = advance = true;
  }
}

}  // namespace dw::ui
