#include "app/widget_scale.h"

#include "app/app.h"
#include "assets/assets.h"
#include "shell/front/look_table.h"
#include "ui/main_layout.h"
#include "ui/picture/edge.h"
#include "ui/picture/shape.h"
#include "ui/scale.h"

namespace dw {

WidgetScale::WidgetScale(double scale)
    : scale_(scale),
      controls_(ui::ScaledLayout(ui::MainLayout(), scale)),
      window_(ui::ScaledWindow(ui::MainWindowLayout(), scale)) {}

std::span<const std::uint8_t> WidgetScale::Background(ui::Look look) const {
  return shell::front::FacePicture(look, scale_ > 1.0);
}

bool WidgetScale::ChangeTo(double scale, Widget& widget) {
  if (scale == scale_) return false;
  std::vector<ui::ControlRecord> controls = ui::ScaledLayout(ui::MainLayout(), scale);
  if (!widget.controls.Relayout(controls)) return false;
  // The model now points into the new records; the swap keeps them where they are.
  controls_.swap(controls);
  window_ = ui::ScaledWindow(ui::MainWindowLayout(), scale);
  scale_ = scale;
  widget.scale = scale;
  ApplyWindowShape(widget);
  return true;
}

void ApplyWindowShape(Widget& widget) {
  // At scale 1 and 2 the shape was cut at build time: no picture to decode.
  const int step = widget.scale == 1.0 ? 1 : widget.scale == 2.0 ? 2 : 0;
  if (const auto runs = assets::ReadyShape(step); !runs.empty()) {
    std::vector<shell::ShapeRect> rects;
    rects.reserve(runs.size());
    for (const assets::ShapeRun& run : runs) rects.push_back({run.x, run.y, run.width, 1});
    widget.desktop.SetWindowShape(rects);
  } else if (widget.scale > 1.0) {
    // A scaled window takes its shape from the larger rendering, reduced to the window's size.
    const int side = ui::Scaled(ui::kShapeSide, widget.scale);
    ui::SetWindowShape(widget.desktop, BytesOf(assets::ShapePicture2x()), 0xFFFFFF,
                       ui::Size{side, side});
  } else {
    ui::SetWindowShape(widget.desktop, BytesOf(assets::ShapePicture()), 0xFFFFFF);
  }
  // The same disc's coverage, for a desktop that blends the edge (decoded when it first does).
  const ui::WindowRecord window = ui::ScaledWindow(ui::MainWindowLayout(), widget.scale);
  widget.desktop.SetWindowEdge(
      [scale = widget.scale, size = ui::Size{window.width, window.height}] {
        return ui::WindowCoverage(BytesOf(assets::CoveragePicture()),
                                  BytesOf(assets::CoveragePicture2x()), scale, size);
      });
}

}  // namespace dw
