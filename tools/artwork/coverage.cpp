// The disc's coverage: how much of each pixel the window's disc covers, 0 to 255, so a
// compositing desktop can blend the edge instead of cutting it off at whole pixels.
#include <png.h>

#include <cmath>
#include <csetjmp>

#include "artwork.h"

namespace artwork {
namespace {

constexpr int kSize = 340;

// Share of pixel (px, py) of a picture drawn `scale` times larger that lies inside the disc,
// by the same 16 × 16 samples the shape picture decides its pixels by: a shape pixel is kept
// exactly when at least half of its samples are inside, i.e. when its coverage is 128 or more.
double DiscShare(int px, int py, int scale) {
  // The pictures sit at the window's outer top-left.
  const double cx = kDiscCentreX + kFrame, cy = kDiscCentreY + kFrame;
  int inside = 0;
  for (int sy = 0; sy < 16; ++sy)
    for (int sx = 0; sx < 16; ++sx) {
      const double dx = (px + (sx + 0.5) / 16) / scale - cx,
                   dy = (py + (sy + 0.5) / 16) / scale - cy;
      inside += dx * dx + dy * dy <= kDiscRadius * kDiscRadius;
    }
  return inside / 256.0;
}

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
        v = static_cast<std::uint8_t>(std::lround(DiscShare(x, y, scale) * 255));
    }
  return image;
}

Bytes EncodeGreyPng(const GreyImage& image) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, &image.grey[static_cast<std::size_t>(y) * image.width]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace artwork
