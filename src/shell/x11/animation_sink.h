// Where the animation thread of a picture box puts its frames: onto the screen (and, for
// frames not kept on the server, into the box's buffer) through an X connection of its own, so it
// keeps playing while the GUI thread blocks in a handler. Each frame is sent to the server once
// and kept there as a pixmap (an animation loops over the same few dozen frames); showing it
// again is a copy on the server, and the player can let go of its decoded pixels. The copy is
// written to the connection's socket straight away: forty times a second, one call into the
// system instead of Xlib's flush (a poll, the write and a read looking for replies).
#pragma once

#include <cairo.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "shell/x11/xlib.h"

namespace dw::x11 {

class AnimationSink : public ui::FrameSink {
 public:
  // `buffer` is the box's off-screen pixmap (also its window background), `window` the
  // box's window, of the visual `visual` and `depth` bits; frames go to (x, y) of both.
  // Without a connection of its own (the display cannot be opened again) frames are dropped.
  AnimationSink(const char* displayName, Window window, Pixmap buffer, int width, int height, int x,
                int y, VisualID visual, int depth);
  ~AnimationSink() override;
  AnimationSink(const AnimationSink&) = delete;
  AnimationSink& operator=(const AnimationSink&) = delete;

  void ShowFrame(const ui::Frame& frame, std::size_t index) override;
  bool ShowKept(std::size_t index) override;
  void FramesReleased() override;

 private:
  // Uploads the frame to a pixmap kept on the server under its index; 0 once the budget is
  // spent.
  Pixmap Store(const ui::Frame& frame, std::size_t index);
  struct Kept;
  void Copy(const Kept& kept);
  // Writes the kept frame's copy request on the socket, taken over from Xlib while the sink
  // writes.
  void WriteCopy(const Kept& kept);
  static void SocketTakenBack(void* sink);

  Display* display_ = nullptr;
  Visual* visual_ = nullptr;  // the window's, as this connection knows it
  int depth_ = 0;
  Window window_;
  Pixmap buffer_;
  GC gc_ = nullptr;
  xcb_connection_t* xcb_ = nullptr;
  bool ownsSocket_ = false;  // false again once Xlib has taken the socket back
  int socket_ = -1;
  // Copies written while the sink had the socket, which xcb has not counted yet: it is told
  // once, when Xlib takes the socket back, instead of taking its lock for every frame.
  std::uint64_t uncounted_ = 0;
  cairo_surface_t* surface_ = nullptr;
  int x_, y_;
  struct Kept {
    Pixmap pixmap = 0;  // 0: not kept
    int width = 0, height = 0;
    xcb_copy_area_request_t copy{};  // the request that shows it, made once
  };
  std::vector<Kept> stored_;  // by frame index
  std::int64_t storedPixels_ = 0;
  bool trimmed_ = false;
};

}  // namespace dw::x11
