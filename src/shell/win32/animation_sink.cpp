/*
 * Keeps each animation frame's bitmap by its index until a pixel budget runs out, after which
 * frames past the budget live in one bitmap that is replaced each time. Each frame is blitted to
 * the box as soon as it arrives and becomes `current_`, which `PaintCurrent` redraws for the GUI
 * thread under the same mutex.
 */
#include "shell/win32/animation_sink.h"

namespace dw::win32 {

namespace {
// Frames kept in memory DCs, at most this many pixels together (64 MB); an animation larger
// than that shows its later frames from the player's pixels.
constexpr std::int64_t kKeepPixels = 16 * 1024 * 1024;
}  // namespace

void AnimationSink::Blit(const Bitmap& frame) {
  if (HDC dc = GetDC(window_)) {
    BitBlt(dc, x_, y_, frame.Width(), frame.Height(), frame.Dc(), 0, 0, SRCCOPY);
    ReleaseDC(window_, dc);
  }
}

void AnimationSink::ShowFrame(const ui::Frame& frame, std::size_t index) {
  // The bitmap is built and filled before the lock is taken, so the GUI thread waits only for the
  // bookkeeping and the blit.
  auto bitmap = std::make_unique<Bitmap>(frame.width, frame.height);
  if (!bitmap->Valid()) return;
  bitmap->Put(frame, 0, 0);
  GdiFlush();
  std::lock_guard<std::mutex> lock(mutex_);
  const std::int64_t pixels = static_cast<std::int64_t>(frame.width) * frame.height;
  // A frame is kept only if it fits the budget and its index is not kept yet. At 200×150 (30000
  // pixels), 559 frames fit in 16777216 pixels; the 560th goes to `unkept_`.
  if (keptPixels_ + pixels <= kKeepPixels && !kept_.count(index)) {
    keptPixels_ += pixels;
    current_ = bitmap.get();
    kept_[index] = std::move(bitmap);
  } else {
    // Moving in the new bitmap frees the previous over-budget one, so `current_` is set only after
    // the move.
    unkept_ = std::move(bitmap);
    current_ = unkept_.get();
  }
  Blit(*current_);
}

bool AnimationSink::ShowKept(std::size_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = kept_.find(index);
  // False for an index never kept, either past the budget or not seen yet.
  if (it == kept_.end()) return false;
  current_ = it->second.get();
  Blit(*current_);
  return true;
}

bool AnimationSink::PaintCurrent(HDC dc) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!current_) return false;
  BitBlt(dc, x_, y_, current_->Width(), current_->Height(), current_->Dc(), 0, 0, SRCCOPY);
  return true;
}

}  // namespace dw::win32
