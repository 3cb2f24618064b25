// The window's edge coverage from the coverage pictures, at the window's scale and size.
#include "ui/picture/edge.h"

#include <algorithm>

#include "ui/scale.h"

namespace dw::ui {

std::optional<EdgeCoverage> WindowCoverage(const ByteSet& coverage1x, const ByteSet& coverage2x,
                                           double scale, Size window) {
  if (window.width <= 0 || window.height <= 0 || window.width > kMaxPictureSide ||
      window.height > kMaxPictureSide)
    return std::nullopt;
  // The same choice as the shape's: the larger drawing above scale 1, reduced to fit.
  const bool larger = scale > 1.0;
  const int natural = larger ? 2 * kShapeSide : kShapeSide;
  const int side = larger ? Scaled(kShapeSide, scale) : kShapeSide;
  if (side <= 0 || side > natural) return std::nullopt;
  // A grey picture is opaque, so the backdrop never shows; any channel holds the coverage.
  std::optional<Picture> picture =
      DecodePicture(larger ? coverage2x : coverage1x, 0x000000, Size{side, side});
  if (!picture || picture->naturalWidth != natural || picture->naturalHeight != natural)
    return std::nullopt;
  const Frame& frame = picture->frames.front();
  if (frame.width != side || frame.height != side ||
      frame.argb.size() != static_cast<std::size_t>(side) * side)
    return std::nullopt;
  EdgeCoverage edge{
      window.width, window.height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(window.width) * window.height)};
  const int width = std::min(side, window.width), height = std::min(side, window.height);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in = &frame.argb[static_cast<std::size_t>(y) * side];
    std::uint8_t* out = &edge.alpha[static_cast<std::size_t>(y) * window.width];
    for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(in[x] & 0xFF);
  }
  return edge;
}

std::vector<shell::ShapeRect> CoveredRuns(const EdgeCoverage& edge) {
  std::vector<shell::ShapeRect> runs;
  if (edge.width <= 0 || edge.height <= 0 ||
      edge.alpha.size() != static_cast<std::size_t>(edge.width) * edge.height)
    return runs;
  for (int y = 0; y < edge.height; ++y) {
    const std::uint8_t* row = &edge.alpha[static_cast<std::size_t>(y) * edge.width];
    for (int x = 0; x < edge.width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < edge.width && row[x] != 0) ++x;
      runs.push_back({start, y, x - start, 1});
    }
  }
  return runs;
}

}  // namespace dw::ui
