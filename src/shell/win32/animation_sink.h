// Where the animation thread of a picture box puts its frames: each frame is kept in a
// memory DC of its own the first time it comes (an animation loops over the same few dozen
// frames), and showing a frame is one BitBlt onto the box's window. The GUI thread repaints
// the box from the frame shown last.
#pragma once

#include "shell/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "picture/animation.h"
#include "shell/win32/bitmap.h"

namespace dw::win32 {

class AnimationSink : public ui::FrameSink {
 public:
  // Frames go to (x, y) of the box's window.
  AnimationSink(HWND window, int x, int y) : window_(window), x_(x), y_(y) {}

  void ShowFrame(const ui::Frame& frame, std::size_t index) override;
  bool ShowKept(std::size_t index) override;

  // Draws the frame shown last onto `dc` (the box's WM_PAINT); false before the first.
  bool PaintCurrent(HDC dc);

 private:
  void Blit(const Bitmap& frame);

  HWND window_;
  int x_, y_;
  std::mutex mutex_;  // the kept frames are drawn from both threads
  std::unordered_map<std::size_t, std::unique_ptr<Bitmap>> kept_;
  std::int64_t keptPixels_ = 0;
  const Bitmap* current_ = nullptr;
  std::unique_ptr<Bitmap> unkept_;  // a frame past the budget, shown once
};

}  // namespace dw::win32
