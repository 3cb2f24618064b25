// An off-screen picture for GDI: a 32-bit top-down DIB section selected into its own memory
// DC, whose pixels are the 0xAARRGGBB words of the picture code.
#pragma once

#include "shell/win32/win32_api.h"

#include <cstdint>

#include "picture/picture.h"
#include "ui/layout.h"
#include "ui/lcd_digits.h"

namespace dw::win32 {

class Bitmap {
 public:
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  bool Valid() const { return dc_ != nullptr && bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Its 0xAARRGGBB words, row by row; call GdiFlush before reading what GDI drew.
  std::uint32_t* Pixels() const { return bits_; }

  void Fill(int x, int y, int w, int h, ui::Colour colour);
  // Copies the frame's pixels to (x, y), clipped to the bitmap.
  void Put(const ui::Frame& frame, int x, int y);
  // The colour through a coverage mask at (x, y), clipped to the bitmap, with the rounding of
  // the X11 port's compositing (pixman), so both draw the clock's digits to the same pixels.
  void Blend(const ui::CoverageMask& mask, int x, int y, ui::Colour colour);

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace dw::win32
