// PNG files with fixed settings and no time stamp, so the same pixels give the same bytes.
#include <png.h>

#include <csetjmp>

#include "artwork.h"

namespace artwork {

// Encodes height rows of width × bytesPerPixel bytes each, at eight bits per channel, into memory
// through a write callback that appends to out; any libpng error gives empty bytes.
Bytes EncodePngRows(int width, int height, int colourType, const std::uint8_t* pixels,
                    int bytesPerPixel) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng long-jumps back here on an error, so the partly written bytes are dropped and an empty
  // result is returned instead.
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
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels + static_cast<std::size_t>(y) * width * bytesPerPixel);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes EncodePng(const RgbaImage& image) {
  // Four bytes per RGBA pixel, so a 2 × 1 image is one 8-byte row.
  return EncodePngRows(image.width, image.height, PNG_COLOR_TYPE_RGB_ALPHA, image.rgba.data(), 4);
}

}  // namespace artwork
