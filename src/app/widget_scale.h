// The widget's scale while it runs: the layout at that scale (which the control model points
// into), the window's record and the face picture for it, and a change of scale that moves
// the controls and reshapes the window with every value kept.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/layout.h"
#include "ui/look.h"
#include "weather/widget.h"

namespace dw {

class WidgetScale {
 public:
  explicit WidgetScale(double scale);
  WidgetScale(const WidgetScale&) = delete;
  WidgetScale& operator=(const WidgetScale&) = delete;

  double Scale() const { return scale_; }
  // Lives as long as this object; a change of scale replaces it only after the model has
  // been moved onto the new one.
  std::span<const ui::ControlRecord> Controls() const { return controls_; }
  const ui::WindowRecord& Window() const { return window_; }
  // The face as drawn for this scale in the look: the larger rendering above scale 1,
  // reduced to fit.
  std::span<const std::uint8_t> Background(ui::Look look = ui::Look::Light) const;

  // The widget's controls at `scale`, and the window's shape for it; the widget's scale
  // follows. False, and nothing changes, when that is the scale already.
  bool ChangeTo(double scale, Widget& widget);

 private:
  double scale_;
  std::vector<ui::ControlRecord> controls_;
  ui::WindowRecord window_;
};

// The window's shape at the widget's scale, from the rendering nearest above it, and its
// edge's coverage.
void ApplyWindowShape(Widget& widget);

}  // namespace dw
