// Whether a compositing manager runs on the widget's screen (the owner of the selection
// _NET_WM_CM_S<screen>), followed while the widget runs, so the window can blend its edge
// while one runs and keep its 1-bit shape otherwise. The server tells of each change of the
// selection's owner (XFixes): compositors such as xcompmgr announce nothing themselves, and
// take the selection a few round trips after they make its window, so watching the root's
// windows would be a race. Without XFixes only a compositor that stops is followed.
#pragma once

#include "shell/x11/xlib.h"

namespace dw::x11 {

class CompositorWatch {
 public:
  CompositorWatch(Display* display, int screen);
  ~CompositorWatch();
  CompositorWatch(const CompositorWatch&) = delete;
  CompositorWatch& operator=(const CompositorWatch&) = delete;

  bool Active() const { return owner_ != None; }

  enum class Seen { NotMine, Mine, Changed };
  // Looks at an event: Mine when it was the watch's alone, Changed when a compositor started
  // or stopped.
  Seen Handle(const XEvent& e);

 private:
  // Reads the selection's owner again.
  void Check();

  Display* display_;
  Window root_;
  Atom selection_ = None;
  int fixesEvent_ = -1;  // XFixes' first event number; -1 without it
  Window owner_ = None;
  Window followed_ = None;  // the owner whose end is watched without XFixes
};

}  // namespace dw::x11
