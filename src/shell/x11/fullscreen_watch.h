// The window the user works in, as the window manager names it (_NET_ACTIVE_WINDOW): whether
// it says it is fullscreen and where it lies on the root window, followed as it changes, so
// the widget can step aside for a fullscreen program on its monitor. The decision itself is
// the core's (ui::FullscreenOverWidget).
#pragma once

#include "shell/x11/xlib.h"

#include <optional>

#include "shell/x11/atoms.h"
#include "ui/placement.h"

namespace dw::x11 {

class FullscreenWatch {
 public:
  // `own` is the widget's window: never a window to step aside for, and its events are not
  // the watch's to select.
  FullscreenWatch(Display* display, const Atoms& atoms, Window own);
  ~FullscreenWatch();
  FullscreenWatch(const FullscreenWatch&) = delete;
  FullscreenWatch& operator=(const FullscreenWatch&) = delete;

  // Looks at an event: true when it may have changed the active window, its state or its
  // place (the caller then decides again).
  bool Handle(const XEvent& e);
  // The active window now; none when there is none, it is the widget's own or not shown.
  const std::optional<ui::ActiveWindow>& Active() const { return active_; }

 private:
  void Follow();
  void Read();

  Display* display_;
  const Atoms& atoms_;
  Window own_;
  Window root_;
  Window followed_ = None;  // the active window whose events we receive
  std::optional<ui::ActiveWindow> active_;
};

}  // namespace dw::x11
