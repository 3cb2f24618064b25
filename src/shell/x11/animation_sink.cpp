#include "shell/x11/animation_sink.h"

#include <cairo-xlib.h>
#include <malloc.h>

#include "shell/x11/canvas.h"

namespace dw::x11 {

namespace {
// Server memory the frames of one animation may take (pixels); past it frames are drawn
// each time instead.
constexpr std::int64_t kStoredPixelBudget = 2'000'000;
}  // namespace

AnimationSink::AnimationSink(const char* displayName, Window window, Pixmap buffer, int width,
                             int height, int x, int y)
    : window_(window), buffer_(buffer), x_(x), y_(y) {
  display_ = XOpenDisplay(displayName);
  if (!display_) return;
  int screen = DefaultScreen(display_);
  surface_ =
      cairo_xlib_surface_create(display_, buffer, DefaultVisual(display_, screen), width, height);
  // No NoExpose event for every copy: nobody reads this connection's events.
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(display_, buffer, GCGraphicsExposures, &values);
}

AnimationSink::~AnimationSink() {
  if (!display_) return;
  for (auto& [index, kept] : stored_) XFreePixmap(display_, kept.pixmap);
  if (gc_) XFreeGC(display_, gc_);
  if (surface_) cairo_surface_destroy(surface_);
  XCloseDisplay(display_);
}

Pixmap AnimationSink::Store(const ui::Frame& frame, std::size_t index) {
  const std::int64_t pixels = std::int64_t{frame.width} * frame.height;
  if (storedPixels_ + pixels > kStoredPixelBudget) return 0;
  int screen = DefaultScreen(display_);
  Pixmap pixmap =
      XCreatePixmap(display_, buffer_, frame.width, frame.height, DefaultDepth(display_, screen));
  cairo_surface_t* s = cairo_xlib_surface_create(display_, pixmap, DefaultVisual(display_, screen),
                                                 frame.width, frame.height);
  cairo_t* cr = cairo_create(s);
  DrawFrame(cr, frame, 0, 0);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  stored_.emplace(index, Kept{pixmap, frame.width, frame.height});
  storedPixels_ += pixels;
  return pixmap;
}

void AnimationSink::Copy(Pixmap stored, int width, int height) {
  // One copy on the server, straight onto the screen, forty times a second. The buffer
  // behind the window keeps an earlier frame: it only shows for the moment between an
  // exposure and the next frame.
  XCopyArea(display_, stored, window_, gc_, 0, 0, width, height, x_, y_);
  XFlush(display_);
}

void AnimationSink::ShowFrame(const ui::Frame& frame, std::size_t index) {
  if (!surface_ || frame.width <= 0 || frame.height <= 0) return;
  if (!trimmed_) {
    // The first frame comes right after the whole picture was decoded on this thread: the
    // scratch memory of the decode lies free in the thread's allocator and goes back now.
    malloc_trim(0);
    trimmed_ = true;
  }
  // The player offers a frame's pixels only while the sink has not kept that frame.
  if (Pixmap stored = Store(frame, index)) {
    Copy(stored, frame.width, frame.height);
    return;
  }
  cairo_t* cr = cairo_create(surface_);
  DrawFrame(cr, frame, x_, y_);
  cairo_destroy(cr);
  cairo_surface_flush(surface_);
  // The buffer is the window's background: clearing the frame's area shows it.
  XClearArea(display_, window_, x_, y_, frame.width, frame.height, False);
  XFlush(display_);
}

bool AnimationSink::ShowKept(std::size_t index) {
  auto it = stored_.find(index);
  if (it == stored_.end()) return false;
  Copy(it->second.pixmap, it->second.width, it->second.height);
  return true;
}

void AnimationSink::FramesReleased() {
  // The decoded frames were freed on this thread: their pages go back too.
  malloc_trim(0);
}

}  // namespace dw::x11
