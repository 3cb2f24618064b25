// How much of each pixel of the main window its disc covers: the edge a compositing desktop
// blends with what lies below, where the 1-bit shape can only keep or cut whole pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "picture/picture.h"
#include "text/values.h"
#include "ui/desktop.h"

namespace dw::ui {

// The window's outer size, row by row: 0 outside the disc, 255 inside.
using shell::EdgeCoverage;

// The coverage of a window of `window` size at `scale`, from the coverage pictures drawn at 1×
// (340 × 340) and 2× (680 × 680): the 1× one at scale 1, the 2× one at scale 2, and the 2× one
// reduced to the scaled side in between, as the face and the shape are; placed at the window's
// outer top-left, as the shape is, and 0 wherever the picture does not reach. None when the
// picture needed does not decode to its size: the window then keeps its 1-bit shape alone.
std::optional<EdgeCoverage> WindowCoverage(const ByteSet& coverage1x, const ByteSet& coverage2x,
                                           double scale, Size window);

// The window's shape for a blended edge: each row's maximal runs of pixels with any coverage,
// as rectangles one pixel high, so no blended pixel is cut away.
std::vector<shell::ShapeRect> CoveredRuns(const EdgeCoverage& edge);

}  // namespace dw::ui
