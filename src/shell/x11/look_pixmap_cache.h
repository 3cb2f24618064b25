// Finished pictures of one control, kept on the server by the look they show (its
// signature). The clock's seconds come round every minute and a button's states on every
// hover: showing a kept picture is a background change instead of shaping and drawing the
// text again.
#pragma once

#include "shell/x11/xlib.h"

#include <list>
#include <string>
#include <unordered_map>

namespace dw::x11 {

class LookPixmapCache {
 public:
  // Pictures of `depth` bits, the control window's.
  LookPixmapCache(Display* display, int width, int height, int depth);
  ~LookPixmapCache();
  LookPixmapCache(const LookPixmapCache&) = delete;
  LookPixmapCache& operator=(const LookPixmapCache&) = delete;

  // The picture kept for that look, 0 when none; it becomes the most recently used.
  Pixmap Find(const std::string& signature);
  // Keeps a copy of `painted` (the control's size) for that look, giving up the least
  // recently used one when full; 0 when the look is not kept (a caption too long to be a
  // useful key, or a control too large).
  Pixmap Keep(const std::string& signature, Pixmap painted);

  // At most this many looks per control, and no more pixels than kPixelBudget in all.
  static constexpr std::size_t kMaxLooks = 64;
  static constexpr long kPixelBudget = 1L << 18;
  static constexpr std::size_t kMaxSignatureBytes = 256;

 private:
  using Entry = std::pair<std::string, Pixmap>;
  Display* display_;
  int width_, height_;
  int depth_;
  std::size_t capacity_;
  GC gc_ = nullptr;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace dw::x11
