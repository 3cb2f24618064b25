// The widget at a larger scale for dense screens: the scale factor from the display's dots per
// inch, and the layout (window and control rectangles, fonts) and pictures made for it. The
// layout's names and texts stay as they are.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"

namespace dw::ui {

// The scales the widget is drawn at.
inline constexpr double kScaleSteps[] = {1.0, 1.25, 1.5, 1.75, 2.0};

// The nearest step to dpi / 96 (1 below, 2 above the range); 1 for a value that is no number
// of dots per inch.
double ScaleForDpi(double dpi);

// An explicit scale ("1.5", "2"): the nearest step; none for a text that is not a positive
// decimal number.
std::optional<double> ParseScale(std::string_view text);

// The side of the shape picture at scale 1.
inline constexpr int kShapeSide = 340;

// A length of the layout at the scale, rounded to the nearest pixel.
int Scaled(int length, double scale);

// A font at the scale; the GUI font (no height of its own) gets the scaled GUI font height.
FontSpec ScaledFont(const FontSpec& font, double scale);

// The controls at the scale: places, sizes and font heights.
std::vector<ControlRecord> ScaledLayout(std::span<const ControlRecord> layout, double scale);
// The window at the scale; it carries the scale for what the shell draws of its own.
WindowRecord ScaledWindow(const WindowRecord& window, double scale);

// "1", "1.25", ...: the scale as the automation surface writes it.
std::string ScaleText(double scale);

}  // namespace dw::ui
