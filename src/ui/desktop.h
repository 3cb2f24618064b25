// The window system's services that handlers call directly, declared here below the handlers
// so that they need nothing from above them. Each shell implements them on its main window
// (shell::Shell is one); tests use a recording fake.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace dw::shell {

// One rectangle of a window shape, in the window's outer coordinates.
struct ShapeRect {
  int x, y, width, height;
};

// How much of each pixel of the window its shape's disc covers, 0..255, row by row over the
// window's outer size: what a compositing desktop blends the window's edge with.
struct EdgeCoverage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;
};

// Makes the coverage when a desktop first blends the edge: one that never does (no
// compositor) never decodes it.
using EdgeSource = std::function<std::optional<EdgeCoverage>()>;

// What a desktop keeps of the edge's source: the coverage, made the first time it is asked
// for.
class KeptEdge {
 public:
  void Set(EdgeSource source) {
    source_ = std::move(source);
    edge_.reset();
  }
  // The coverage, made now if it was not yet; null when there is none.
  const EdgeCoverage* Get() {
    if (source_) {
      edge_ = source_();
      source_ = nullptr;
    }
    return edge_ ? &*edge_ : nullptr;
  }

 private:
  EdgeSource source_;
  std::optional<EdgeCoverage> edge_;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // The default alert sound; returns at once.
  virtual void Beep() = 0;
  // Per-window alpha 0..255 for the whole main window; once on, it stays on.
  virtual void SetWindowAlpha(int level) = 0;
  // The main window's visible shape becomes the union of the rectangles.
  virtual void SetWindowShape(const std::vector<ShapeRect>& rects) = 0;
  // The coverage of the shape set last, given after it: where the desktop composites, the
  // window's edge is blended with what lies below; none, or a desktop that cannot blend,
  // keeps the shape's whole pixels. Made by `source` when first needed.
  virtual void SetWindowEdge(EdgeSource /*source*/) {}
  // The program's own wake-up (the weather's next try sooner than its period): `work` runs
  // on the GUI thread once `delayMs` have passed, in place of the wake-up asked for before;
  // a negative delay cancels it. After the system slept the program is told of a change of
  // the clock and plans its wake-up again.
  virtual void WakeAfter(int delayMs, std::function<void()> work) = 0;
};

}  // namespace dw::shell
