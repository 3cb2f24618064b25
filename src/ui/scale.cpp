// Scale factors and the scaled layout.
#include "ui/scale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace dw::ui {

namespace {

constexpr double kBaseDpi = 96.0;
// The font height a control without one (the system's GUI font) is drawn at, at scale 1.
constexpr int kGuiFontPixels = 12;

double NearestStep(double factor) {
  double best = kScaleSteps[0];
  for (double step : kScaleSteps)
    if (std::fabs(step - factor) <= std::fabs(best - factor)) best = step;  // halves go up
  return best;
}

}  // namespace

double ScaleForDpi(double dpi) {
  if (!std::isfinite(dpi) || dpi <= 0) return 1.0;
  return NearestStep(dpi / kBaseDpi);
}

std::optional<double> ParseScale(std::string_view text) {
  if (text.empty() || text.size() > 16) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) ||
      !std::isfinite(value))
    return std::nullopt;
  return NearestStep(value);
}

int Scaled(int length, double scale) {
  return static_cast<int>(std::lround(length * scale));
}

FontSpec ScaledFont(const FontSpec& font, double scale) {
  FontSpec scaled = font;
  scaled.height = Scaled(font.height > 0 ? font.height : kGuiFontPixels, scale);
  return scaled;
}

std::vector<ControlRecord> ScaledLayout(std::span<const ControlRecord> layout, double scale) {
  std::vector<ControlRecord> scaled(layout.begin(), layout.end());
  for (ControlRecord& r : scaled) {
    // Edges are scaled, not sizes, so neighbours still meet without a gap or an overlap.
    const int right = Scaled(r.left + r.width, scale), bottom = Scaled(r.top + r.height, scale);
    r.left = Scaled(r.left, scale);
    r.top = Scaled(r.top, scale);
    r.width = right - r.left;
    r.height = bottom - r.top;
    r.font = ScaledFont(r.font, scale);
  }
  return scaled;
}

WindowRecord ScaledWindow(const WindowRecord& window, double scale) {
  WindowRecord w = window;
  w.width = Scaled(window.width, scale);
  w.height = Scaled(window.height, scale);
  w.frame = Scaled(window.frame, scale);
  w.scale = scale;
  return w;
}

std::string ScaleText(double scale) {
  char text[16];
  std::snprintf(text, sizeof text, "%g", scale);
  return text;
}

}  // namespace dw::ui
