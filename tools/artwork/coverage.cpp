// The disc's coverage: how much of each pixel the window's disc covers, 0 to 255, so a
// compositing desktop can blend the edge instead of cutting it off at whole pixels.
#include <png.h>

#include <cmath>

#include "artwork.h"

namespace artwork {
namespace {

constexpr int kSize = 340;

}  // namespace

GreyImage DrawCoverage(int scale) {
  const int size = kSize * scale;
  GreyImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size)};
  const double cx = (kDiscCentreX + kFrame) * scale, cy = (kDiscCentreY + kFrame) * scale;
  // Only pixels near the circle are partly covered; the rest is plainly inside or outside,
  // which spares sampling the whole picture.
  const double margin = 2.0 * scale;
  const double radius = kDiscRadius * scale;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = std::sqrt(dx * dx + dy * dy);
      std::uint8_t& v = image.grey[static_cast<std::size_t>(y) * size + x];
      if (r < radius - margin)
        v = 255;
      else if (r > radius + margin)
        v = 0;
      else
        v = static_cast<std::uint8_t>(std::lround(DiscCoverage(x, y, scale) * 255));
    }
  return image;
}

Bytes EncodeGreyPng(const GreyImage& image) {
  return EncodePngRows(image.width, image.height, PNG_COLOR_TYPE_GRAY, image.grey.data(), 1);
}

}  // namespace artwork
