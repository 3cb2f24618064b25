// An off-screen buffer for one window: a server pixmap with a cairo surface on it. The
// window shows it as its background, so the server redraws exposed parts by itself and a
// repaint is one copy.
#pragma once

#include <cairo.h>
#include "shell/x11/xlib.h"

#include "picture/picture.h"
#include "ui/layout.h"
#include "ui/lcd_digits.h"

namespace dw::x11 {

// The visual the widget's windows and their buffers are made with: the screen's default, or
// the main window's 32-bit one, which its control windows share so the server has nothing to
// convert between them.
struct WindowVisual {
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
};
WindowVisual DefaultWindowVisual(Display* display);

void SetSource(cairo_t* cr, ui::Colour colour);
void FillRect(cairo_t* cr, double x, double y, double w, double h, ui::Colour colour);
// Draws an opaque frame with its top-left at (x, y).
void DrawFrame(cairo_t* cr, const ui::Frame& frame, int x, int y);
// The colour through a coverage mask with its top-left at (x, y): one glyph of the clock's
// digits, composited as a glyph of a text is.
void DrawMask(cairo_t* cr, const ui::CoverageMask& mask, int x, int y, ui::Colour colour);
// The same from premultiplied ARGB rows held elsewhere (pixels of the program image).
void DrawPixels(cairo_t* cr, const std::uint32_t* argb, int width, int height, int x, int y);
// Shows a pixmap as the window's content: its background, so exposures redraw by themselves.
void ShowAsBackground(Display* display, Window window, Pixmap pixmap);

class Canvas {
 public:
  Canvas(Display* display, Drawable like, int width, int height);
  // For a window of another visual than the screen's default (the main window's ARGB one).
  Canvas(Display* display, Drawable like, int width, int height, Visual* visual, int depth);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixmap Id() const { return pixmap_; }
  cairo_surface_t* Surface() const { return surface_; }
  // Shows the buffer's current content in the window.
  void Publish(Window window);

 private:
  Display* display_;
  int width_, height_;
  Pixmap pixmap_ = 0;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace dw::x11
