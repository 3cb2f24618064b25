/*
 * Cairo drawing helpers for X drawables, and the Canvas, which owns a server pixmap with a cairo
 * xlib surface on it. Views draw through Surface(). Publish then flushes cairo and sets the pixmap
 * as the window's background, so the server repaints exposed parts from it without the program's
 * help.
 */
#include "shell/x11/canvas.h"

#include <cairo-xlib.h>

#include <cstring>

namespace dw::x11 {

WindowVisual DefaultWindowVisual(Display* display) {
  const int screen = DefaultScreen(display);
  return {DefaultVisual(display, screen), DefaultDepth(display, screen),
          DefaultColormap(display, screen)};
}

void SetSource(cairo_t* cr, ui::Colour colour) {
  // Channels run 0 to 255 and cairo wants 0 to 1: a red of 128 becomes about 0.502. The source is
  // always opaque.
  ui::Colour c = ui::ResolveColour(colour);
  cairo_set_source_rgb(cr, ui::Red(c) / 255.0, ui::Green(c) / 255.0, ui::Blue(c) / 255.0);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, ui::Colour colour) {
  SetSource(cr, colour);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void DrawFrame(cairo_t* cr, const ui::Frame& frame, int x, int y) {
  // A pixel vector shorter than width times height draws nothing: a 10×10 frame with 99 pixels is
  // skipped. The product is taken in size_t.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.argb.size() < static_cast<std::size_t>(frame.width) * frame.height)
    return;
  DrawPixels(cr, frame.argb.data(), frame.width, frame.height, x, y);
}

void DrawPixels(cairo_t* cr, const std::uint32_t* argb, int width, int height, int x, int y) {
  if (!argb || width <= 0 || height <= 0) return;
  // cairo only reads a source surface; the rows stay as they are.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(argb)), CAIRO_FORMAT_ARGB32,
      width, height, width * 4);
  // save and restore keep the caller's source and path. The rectangle limits the fill to the
  // image's own area at (x, y).
  cairo_save(cr);
  cairo_set_source_surface(cr, image, x, y);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void DrawMask(cairo_t* cr, const ui::CoverageMask& mask, int x, int y, ui::Colour colour) {
  // The stride must be at least the width because each row copies width bytes.
  if (!mask.data || mask.width <= 0 || mask.height <= 0 || mask.stride < mask.width) return;
  // cairo's A8 rows are 4-byte aligned: the rows are copied into a surface of its own.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // Direct writes to cairo's pixels go between a flush and mark_dirty.
  cairo_surface_flush(image);
  unsigned char* rows = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // For a mask 13 wide, cairo's stride is 16, and only the first 13 bytes of each row are copied.
  for (int row = 0; row < mask.height; ++row)
    std::memcpy(rows + static_cast<std::size_t>(row) * stride,
                mask.data + static_cast<std::size_t>(row) * mask.stride, mask.width);
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  SetSource(cr, colour);
  // The source colour is painted with the mask's bytes as its alpha.
  cairo_mask_surface(cr, image, x, y);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void ShowAsBackground(Display* display, Window window, Pixmap pixmap) {
  // Set again on every change: the server may have copied the pixmap when it was set.
  XSetWindowBackgroundPixmap(display, window, pixmap);
  XClearWindow(display, window);
}

// A canvas for a window of the screen's default visual.
Canvas::Canvas(Display* display, Drawable like, int width, int height)
    : Canvas(display, like, width, height, DefaultVisual(display, DefaultScreen(display)),
             DefaultDepth(display, DefaultScreen(display))) {}

Canvas::Canvas(Display* display, Drawable like, int width, int height, Visual* visual, int depth)
    : display_(display), width_(width), height_(height) {
  // `like` only picks the screen. The depth must match `visual` for the cairo surface to draw
  // correctly.
  pixmap_ = XCreatePixmap(display, like, width, height, static_cast<unsigned>(depth));
  surface_ = cairo_xlib_surface_create(display, pixmap_, visual, width, height);
}

Canvas::~Canvas() {
  // The surface goes before the pixmap it draws on.
  cairo_surface_destroy(surface_);
  XFreePixmap(display_, pixmap_);
}

void Canvas::Publish(Window window) {
  // Drawing cairo still holds reaches the pixmap before the server shows it.
  cairo_surface_flush(surface_);
  ShowAsBackground(display_, window, pixmap_);
}

}  // namespace dw::x11
