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
  for (auto& [index, kept] : stored_) XFreePixmap(display_, kept.pixmap);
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
  stored_.emplace(index, Kept{pixmap, frame.width, frame.height});
  storedPixels_ += pixels;
  return pixmap;
}

void AnimationSink::Copy(Pixmap stored, int width, int height) {
  // One copy on the server, straight onto the screen, forty times a second. The buffer
  // behind the window keeps an earlier frame: it only shows for the moment between an
  // exposure and the next frame.
  if (xcb_) {
    WriteCopy(stored, width, height);
    return;
  }
  XCopyArea(display_, stored, window_, gc_, 0, 0, width, height, x_, y_);
  XFlush(display_);
}

void AnimationSink::SocketTakenBack(void* sink) {
  // Nothing of ours waits to be written: every request went out whole when it was made.
  static_cast<AnimationSink*>(sink)->ownsSocket_ = false;
}

void AnimationSink::WriteCopy(Pixmap stored, int width, int height) {
  if (!ownsSocket_) {
    // Xlib writes out what it has queued (the frame just uploaded) and hands the socket over.
    std::uint64_t sent = 0;
    if (!xcb_take_socket(xcb_, &AnimationSink::SocketTakenBack, this, 0, &sent)) {
      xcb_ = nullptr;  // the connection broke; Xlib reports it
      XCopyArea(display_, stored, window_, gc_, 0, 0, width, height, x_, y_);
      XFlush(display_);
      return;
    }
    ownsSocket_ = true;
  }
  xcb_copy_area_request_t request{};
  request.major_opcode = XCB_COPY_AREA;
  request.length = sizeof request / 4;
  request.src_drawable = static_cast<xcb_drawable_t>(stored);
  request.dst_drawable = static_cast<xcb_drawable_t>(window_);
  request.gc = static_cast<xcb_gcontext_t>(XGContextFromGC(gc_));
  request.dst_x = static_cast<std::int16_t>(x_);
  request.dst_y = static_cast<std::int16_t>(y_);
  request.width = static_cast<std::uint16_t>(width);
  request.height = static_cast<std::uint16_t>(height);
  static_assert(sizeof request == 28);
  // The socket does not block; a full one (a server that is behind) or a broken one leaves
  // the rest to xcb, which waits until it can write or reports the broken connection.
  const auto* bytes = reinterpret_cast<const char*>(&request);
  ssize_t written = send(xcb_get_file_descriptor(xcb_), bytes, sizeof request, MSG_NOSIGNAL);
  if (written < 0) written = 0;
  iovec rest{const_cast<char*>(bytes) + written, sizeof request - static_cast<size_t>(written)};
  // xcb counts the request either way, so the connection's numbering stays right for Xlib.
  xcb_writev(xcb_, &rest, rest.iov_len ? 1 : 0, 1);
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
