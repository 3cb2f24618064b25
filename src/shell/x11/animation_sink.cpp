#include "shell/x11/animation_sink.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

#include <cerrno>

#include "shell/x11/canvas.h"

namespace dw::x11 {

namespace {
// Server memory the frames of one animation may take (pixels); past it frames are drawn
// each time instead.
constexpr std::int64_t kStoredPixelBudget = 2'000'000;
}  // namespace

AnimationSink::AnimationSink(const char* displayName, Window window, Pixmap buffer, int width,
                             int height, int x, int y, VisualID visual, int depth)
    : depth_(depth), window_(window), buffer_(buffer), x_(x), y_(y) {
  display_ = XOpenDisplay(displayName);
  if (!display_) return;
  // A visual is the connection's own record: this one looks the window's up by its id.
  XVisualInfo wanted{};
  wanted.visualid = visual;
  int count = 0;
  if (XVisualInfo* found = XGetVisualInfo(display_, VisualIDMask, &wanted, &count)) {
    if (count > 0) visual_ = found[0].visual;
    XFree(found);
  }
  if (!visual_) {
    visual_ = DefaultVisual(display_, DefaultScreen(display_));
    depth_ = DefaultDepth(display_, DefaultScreen(display_));
  }
  surface_ = cairo_xlib_surface_create(display_, buffer, visual_, width, height);
  // No NoExpose event for every copy: nobody reads this connection's events.
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = XCreateGC(display_, buffer, GCGraphicsExposures, &values);
  xcb_ = XGetXCBConnection(display_);
}

AnimationSink::~AnimationSink() {
  if (!display_) return;
  for (const Kept& kept : stored_)
    if (kept.pixmap) XFreePixmap(display_, kept.pixmap);
  if (gc_) XFreeGC(display_, gc_);
  if (surface_) cairo_surface_destroy(surface_);
  XCloseDisplay(display_);
}

Pixmap AnimationSink::Store(const ui::Frame& frame, std::size_t index) {
  const std::int64_t pixels = std::int64_t{frame.width} * frame.height;
  if (storedPixels_ + pixels > kStoredPixelBudget) return 0;
  Pixmap pixmap =
      XCreatePixmap(display_, buffer_, frame.width, frame.height, static_cast<unsigned>(depth_));
  cairo_surface_t* s =
      cairo_xlib_surface_create(display_, pixmap, visual_, frame.width, frame.height);
  cairo_t* cr = cairo_create(s);
  DrawFrame(cr, frame, 0, 0);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  if (index >= stored_.size()) stored_.resize(index + 1);
  Kept& kept = stored_[index];
  kept.pixmap = pixmap;
  kept.width = frame.width;
  kept.height = frame.height;
  xcb_copy_area_request_t& request = kept.copy;
  request.major_opcode = XCB_COPY_AREA;
  request.length = sizeof request / 4;
  request.src_drawable = static_cast<xcb_drawable_t>(pixmap);
  request.dst_drawable = static_cast<xcb_drawable_t>(window_);
  request.gc = static_cast<xcb_gcontext_t>(XGContextFromGC(gc_));
  request.dst_x = static_cast<std::int16_t>(x_);
  request.dst_y = static_cast<std::int16_t>(y_);
  request.width = static_cast<std::uint16_t>(frame.width);
  request.height = static_cast<std::uint16_t>(frame.height);
  static_assert(sizeof request == 28);
  storedPixels_ += pixels;
  return pixmap;
}

void AnimationSink::Copy(const Kept& kept) {
  // One copy on the server, straight onto the screen, forty times a second. The buffer
  // behind the window keeps an earlier frame: it only shows for the moment between an
  // exposure and the next frame.
  if (xcb_) {
    WriteCopy(kept);
    return;
  }
  XCopyArea(display_, kept.pixmap, window_, gc_, 0, 0, kept.width, kept.height, x_, y_);
  XFlush(display_);
}

void AnimationSink::SocketTakenBack(void* closure) {
  // Nothing of ours waits to be written: every request went out whole when it was made.
  // xcb counts the copies written since it last heard, so Xlib numbers its requests right.
  auto* sink = static_cast<AnimationSink*>(closure);
  if (sink->uncounted_) xcb_writev(sink->xcb_, nullptr, 0, sink->uncounted_);
  sink->uncounted_ = 0;
  sink->ownsSocket_ = false;
}

void AnimationSink::WriteCopy(const Kept& kept) {
  if (!ownsSocket_) {
    // Xlib writes out what it has queued (the frame just uploaded) and hands the socket over.
    std::uint64_t sent = 0;
    if (!xcb_take_socket(xcb_, &AnimationSink::SocketTakenBack, this, 0, &sent)) {
      xcb_ = nullptr;  // the connection broke; Xlib reports it
      XCopyArea(display_, kept.pixmap, window_, gc_, 0, 0, kept.width, kept.height, x_, y_);
      XFlush(display_);
      return;
    }
    ownsSocket_ = true;
    socket_ = xcb_get_file_descriptor(xcb_);
  }
  // The socket does not block; a full one (a server that is behind) or a broken one leaves
  // the rest to xcb, which waits until it can write or reports the broken connection.
  const auto* bytes = reinterpret_cast<const char*>(&kept.copy);
  constexpr std::size_t size = sizeof kept.copy;
  ssize_t written = send(socket_, bytes, size, MSG_NOSIGNAL);
  if (written == static_cast<ssize_t>(size)) {
    ++uncounted_;
    return;
  }
  if (written < 0) written = 0;
  iovec rest{const_cast<char*>(bytes) + written, size - static_cast<size_t>(written)};
  xcb_writev(xcb_, &rest, 1, uncounted_ + 1);
  uncounted_ = 0;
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
  if (Store(frame, index)) {
    Copy(stored_[index]);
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
  if (index >= stored_.size() || !stored_[index].pixmap) return false;
  Copy(stored_[index]);
  return true;
}

void AnimationSink::FramesReleased() {
  // The decoded frames were freed on this thread: their pages go back too.
  malloc_trim(0);
}

}  // namespace dw::x11
