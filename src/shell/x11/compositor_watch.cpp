#include "shell/x11/compositor_watch.h"

#include <X11/extensions/Xfixes.h>

#include <string>

namespace dw::x11 {

CompositorWatch::CompositorWatch(Display* display, int screen)
    : display_(display), root_(RootWindow(display, screen)) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  selection_ = XInternAtom(display, name.c_str(), False);
  int error = 0;
  if (XFixesQueryExtension(display, &fixesEvent_, &error)) {
    XFixesSelectSelectionInput(display, root_, selection_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    fixesEvent_ = -1;
  }
  Check();
}

CompositorWatch::~CompositorWatch() {
  if (fixesEvent_ >= 0) XFixesSelectSelectionInput(display_, root_, selection_, 0);
  if (followed_ != None) XSelectInput(display_, followed_, NoEventMask);
}

void CompositorWatch::Check() {
  owner_ = selection_ != None ? XGetSelectionOwner(display_, selection_) : None;
  if (fixesEvent_ >= 0 || owner_ == followed_) return;
  // Without XFixes the owner's window going is the one sign there is. A window that has
  // just gone gives an error, which the shell's handler ignores.
  if (followed_ != None) XSelectInput(display_, followed_, NoEventMask);
  followed_ = owner_;
  if (followed_ != None) XSelectInput(display_, followed_, StructureNotifyMask);
}

CompositorWatch::Seen CompositorWatch::Handle(const XEvent& e) {
  const bool wasActive = Active();
  if (fixesEvent_ >= 0 && e.type == fixesEvent_ + XFixesSelectionNotify) {
    const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(e);
    if (n.selection != selection_) return Seen::NotMine;
    // The event names the new owner; read it anyway, as a later change may be on its way.
    Check();
  } else if (followed_ != None && e.type == DestroyNotify && e.xdestroywindow.event == followed_) {
    Check();
  } else {
    return Seen::NotMine;
  }
  return Active() != wasActive ? Seen::Changed : Seen::Mine;
}

}  // namespace dw::x11
