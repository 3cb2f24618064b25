// A window manager for tests that misbehaves on purpose. It takes the root's substructure
// redirect like any window manager and answers configure requests, but:
//   lossy_wm drop-first    ignores each window's first map request (as a window manager
//                          that is still starting can), and maps it on a later one;
//   lossy_wm keep-hidden   takes each window in (WM_STATE iconic) and never maps it.
// Every map request is written to stdout as "map-request 0x<window>", so a test can count
// what the client asked for.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

bool g_otherManager = false;

int NoteOtherManager(Display*, XErrorEvent* e) {
  if (e->error_code == BadAccess) g_otherManager = true;
  return 0;
}

void SetWmState(Display* display, Window window, long state) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  long data[2] = {state, None};
  XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data), 2);
}

}  // namespace

int main(int argc, char** argv) {
  const bool keepHidden = argc > 1 && std::strcmp(argv[1], "keep-hidden") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "lossy_wm: no display\n");
    return 1;
  }
  XSetErrorHandler(NoteOtherManager);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (g_otherManager) {
    std::fprintf(stderr, "lossy_wm: another window manager runs\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  std::set<Window> seen;
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == MapRequest) {
      const Window w = e.xmaprequest.window;
      std::printf("map-request 0x%lx\n", w);
      std::fflush(stdout);
      const bool first = seen.insert(w).second;
      if (keepHidden) {
        SetWmState(display, w, IconicState);
      } else if (!first) {
        SetWmState(display, w, NormalState);
        XMapWindow(display, w);
      }
    } else if (e.type == ConfigureRequest) {
      const XConfigureRequestEvent& r = e.xconfigurerequest;
      XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
      XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
    }
    XFlush(display);
  }
}
