// The way back to the GUI thread for work finished elsewhere: the only place where another
// thread reaches the controls is a piece of work it hands over here. Declared below the
// weather that posts to it; each shell implements it (shell::Shell is one).
#pragma once

#include <functional>

namespace dw::shell {

class GuiThread {
 public:
  virtual ~GuiThread() = default;
  // Queues `work` to run on the GUI thread, from the event loop, between two events and in
  // the order posted. Callable from any thread; returns at once. Work still queued when the
  // loop ends is dropped unrun, so a poster must not outlive the loop's owner.
  //
  // On X11 the queue sits behind a lock and an eventfd in the loop's poll set wakes the
  // loop; a Win32 shell posts a private message (PostMessage to its hidden owner window) and
  // runs the queue when the message arrives, so work also runs inside modal loops.
  virtual void Post(std::function<void()> work) = 0;
};

}  // namespace dw::shell
