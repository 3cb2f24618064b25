#include "shell/x11/fullscreen_watch.h"

#include <X11/Xatom.h>

#include "shell/x11/window_property.h"

namespace dw::x11 {

namespace {
constexpr long kFollowedEvents = PropertyChangeMask | StructureNotifyMask;
}  // namespace

FullscreenWatch::FullscreenWatch(Display* display, const Atoms& atoms, Window own)
    : display_(display), atoms_(atoms), own_(own), root_(DefaultRootWindow(display)) {
  // The root's properties tell which window is active; nothing else of the root is asked for.
  XSelectInput(display_, root_, PropertyChangeMask);
  Follow();
}

FullscreenWatch::~FullscreenWatch() {
  // A window that went meanwhile gives an error, which the shell's handler ignores.
  if (followed_ != None) XSelectInput(display_, followed_, NoEventMask);
  // The window manager rewrites the root's properties as the widget's windows go: none of
  // that is the widget's business any more.
  XSelectInput(display_, root_, NoEventMask);
}

bool FullscreenWatch::Handle(const XEvent& e) {
  switch (e.type) {
    case PropertyNotify:
      if (e.xproperty.window == root_ && e.xproperty.atom == atoms_.netActiveWindow) {
        Follow();
        return true;
      }
      if (e.xproperty.window == followed_ && followed_ != None &&
          e.xproperty.atom == atoms_.netWmState) {
        Read();
        return true;
      }
      return false;
    case ConfigureNotify:
      // Also the window manager's own notice after it moved the frame (ICCCM 4.1.5).
      if (followed_ == None || e.xconfigure.window != followed_) return false;
      Read();
      return true;
    case MapNotify:
    case UnmapNotify:
      if (followed_ == None || e.xany.window != followed_) return false;
      Read();
      return true;
    case DestroyNotify:
      if (followed_ == None || e.xdestroywindow.window != followed_) return false;
      followed_ = None;
      active_.reset();
      return true;
    default:
      return false;
  }
}

void FullscreenWatch::Follow() {
  const auto named = Format32Property(display_, root_, atoms_.netActiveWindow, XA_WINDOW, 1);
  Window active = named.size() == 1 ? static_cast<Window>(named[0]) : None;
  if (active == own_) active = None;
  if (active != followed_) {
    if (followed_ != None) XSelectInput(display_, followed_, NoEventMask);
    followed_ = active;
    if (followed_ != None) XSelectInput(display_, followed_, kFollowedEvents);
  }
  Read();
}

void FullscreenWatch::Read() {
  active_.reset();
  if (followed_ == None) return;
  // Any of these fails when the window has just gone (BadWindow, ignored): then no window is
  // active until the window manager names the next.
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, followed_, &attributes) || attributes.map_state != IsViewable)
    return;
  int x = 0, y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display_, followed_, root_, 0, 0, &x, &y, &child)) return;
  ui::ActiveWindow window;
  window.area = {x, y, attributes.width, attributes.height};
  for (unsigned long state : Format32Property(display_, followed_, atoms_.netWmState, XA_ATOM, 64))
    if (static_cast<Atom>(state) == atoms_.netWmStateFullscreen) window.saysFullscreen = true;
  active_ = window;
}

}  // namespace dw::x11
