/*
 * Wraps a 32-bit top-down DIB section selected into its own memory DC. GDI draws into it through
 * `Dc()`, while `Fill`, `Put` and `Blend` write its pixel words directly. Each of those three does
 * nothing on an invalid bitmap, flushes GDI first and clips to the bitmap.
 */
#include "shell/win32/bitmap.h"

#include <algorithm>
#include <cstring>

namespace dw::win32 {

// Sizes below 1 become 1, so a 0×20 control still gets a 1×20 DIB.
Bitmap::Bitmap(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  // A negative height puts row 0 at the top, so `bits_ + row * width_` is that row counted from
  // the top.
  info.bmiHeader.biHeight = -height_;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // On failure `bits_` stays null, and `Valid` is false.
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) return;
  bits_ = static_cast<std::uint32_t*>(bits);
  dc_ = CreateCompatibleDC(nullptr);
  // If the DC fails, `dc_` stays null and `Valid` is false even though the pixels exist.
  if (dc_) old_ = SelectObject(dc_, bitmap_);
}

Bitmap::~Bitmap() {
  if (dc_) {
    // The DC's first object is selected back before the DC is deleted, so the bitmap is no longer
    // selected when `DeleteObject` frees it.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void Bitmap::Fill(int x, int y, int w, int h, ui::Colour colour) {
  if (!Valid()) return;
  const ui::Colour c = ui::ResolveColour(colour);
  // Alpha is opaque, with red in bits 16–23, green in 8–15 and blue in 0–7, as a 32-bit BI_RGB DIB
  // stores them.
  const std::uint32_t pixel = 0xFF000000u | (static_cast<std::uint32_t>(ui::Red(c)) << 16) |
                              (static_cast<std::uint32_t>(ui::Green(c)) << 8) |
                              static_cast<std::uint32_t>(ui::Blue(c));
  GdiFlush();  // GDI may still be drawing into the pixels
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // With x = −5 and w = 10 on a 100-wide bitmap, columns 0 to 4 are filled.
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row)
    std::fill(bits_ + static_cast<std::size_t>(row) * width_ + x0,
              bits_ + static_cast<std::size_t>(row) * width_ + x1, pixel);
}

void Bitmap::Put(const ui::Frame& frame, int x, int y) {
  // A frame with fewer words than width × height is ignored whole.
  if (!Valid() || frame.argb.size() < static_cast<std::size_t>(frame.width) * frame.height) return;
  GdiFlush();
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + frame.width, width_), y1 = std::min(y + frame.height, height_);
  if (x1 <= x0) return;
  for (int row = y0; row < y1; ++row)
    std::memcpy(bits_ + static_cast<std::size_t>(row) * width_ + x0,
                frame.argb.data() + static_cast<std::size_t>(row - y) * frame.width + (x0 - x),
                static_cast<std::size_t>(x1 - x0) * 4);
}

namespace {
// a × b / 255, rounded to the nearest as pixman rounds it.
std::uint32_t MulUn8(std::uint32_t a, std::uint32_t b) {
  // (255, 255): t = 65153, then (254 + 65153) >> 8 = 255. (128, 128): t = 16512, then (64 + 16512)
  // >> 8 = 64.
  const std::uint32_t t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}
}  // namespace

void Bitmap::Blend(const ui::CoverageMask& mask, int x, int y, ui::Colour colour) {
  // Each row's coverage bytes must fit in one stride.
  if (!Valid() || !mask.data || mask.width <= 0 || mask.height <= 0 || mask.stride < mask.width)
    return;
  const ui::Colour c = ui::ResolveColour(colour);
  const std::uint32_t red = ui::Red(c), green = ui::Green(c), blue = ui::Blue(c);
  GdiFlush();
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + mask.width, width_), y1 = std::min(y + mask.height, height_);
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* cover = mask.data + static_cast<std::size_t>(row - y) * mask.stride;
    std::uint32_t* pixel = bits_ + static_cast<std::size_t>(row) * width_;
    for (int col = x0; col < x1; ++col) {
      const std::uint32_t m = cover[col - x];
      // A pixel the mask does not cover keeps its value exactly.
      if (m == 0) continue;
      // The colour, as much as the mask covers, over what is there (opaque both).
      const std::uint32_t d = pixel[col], keep = 255 - m;
      // The coverage m and `keep` add up to 255. Red 255 at m = 128 over black gives 128 + 0 =
      // 128. The `min` below caps any sum that rounds past 255.
      const std::uint32_t r = MulUn8(red, m) + MulUn8((d >> 16) & 0xFF, keep);
      const std::uint32_t g = MulUn8(green, m) + MulUn8((d >> 8) & 0xFF, keep);
      const std::uint32_t b = MulUn8(blue, m) + MulUn8(d & 0xFF, keep);
      pixel[col] =
          0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
    }
  }
}

}  // namespace dw::win32
