// A checkered wallpaper for tests of how the widget's edge meets what lies below it: a window
// over the whole screen, below every other, in squares of two colours, drawn by the server
// from its background so it needs no painting. It works with or without a compositor (one
// draws windows, not the root's background).
//   checker_backdrop SIDE RRGGBB RRGGBB    squares of SIDE pixels, the first colour at (0, 0)
// It prints "ready 0x<window>" once the window is mapped and runs until killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: checker_backdrop SIDE RRGGBB RRGGBB\n");
    return 2;
  }
  const int side = std::atoi(argv[1]);
  const unsigned long first = std::strtoul(argv[2], nullptr, 16),
                      second = std::strtoul(argv[3], nullptr, 16);
  Display* display = XOpenDisplay(nullptr);
  if (!display || side <= 0) return 1;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  // One tile of two squares by two, repeated by the server as the window's background.
  const Pixmap tile = XCreatePixmap(display, root, 2 * side, 2 * side,
                                    static_cast<unsigned>(DefaultDepth(display, screen)));
  const GC gc = XCreateGC(display, tile, 0, nullptr);
  XSetForeground(display, gc, first);  // a TrueColor visual of 24 bits: the pixel is RGB
  XFillRectangle(display, tile, gc, 0, 0, 2 * side, 2 * side);
  XSetForeground(display, gc, second);
  XFillRectangle(display, tile, gc, side, 0, side, side);
  XFillRectangle(display, tile, gc, 0, side, side, side);
  XSetWindowAttributes a{};
  a.override_redirect = True;  // no window manager's frame, never the active window
  a.background_pixmap = tile;
  const Window window = XCreateWindow(
      display, root, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen), 0,
      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &a);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XLowerWindow(display, window);
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == MapNotify) {
      std::printf("ready 0x%lx\n", window);
      std::fflush(stdout);
    }
  }
}
