// The selection claim and the activation of the running widget.
//
// The check and the claim run under a server grab, so two widgets started at the same
// moment cannot both become the first. The running widget's window is found by its class
// (WM_CLASS "deskwatch") and the process id it shares with the selection owner window.
#include "shell/front/single_instance.h"
// Before the X headers: it brings the backend's own Xlib wrapper.
#include "shell/x11/window_property.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace dw::x11 {

namespace {

constexpr char kClass[] = "deskwatch";
// A widget that is still starting shows its window within about a second; a second start
// waits that long, and a little more, to bring it to the front.
constexpr auto kWaitForWindow = std::chrono::seconds(5);
constexpr auto kLookAgainAfter = std::chrono::milliseconds(50);

// X errors while looking at another process's windows (they may vanish meanwhile) are
// expected and must not end the program, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

class QuietErrors {
 public:
  QuietErrors() : previous_(XSetErrorHandler(IgnoreXError)) {}
  ~QuietErrors() { XSetErrorHandler(previous_); }

 private:
  XErrorHandler previous_;
};

// A server time stamp, as the selection rules ask for instead of CurrentTime: a zero-length
// append to a property of our own window reports the server's time.
Time ServerTime(Display* display, Window window) {
  const Atom atom = XInternAtom(display, "_DESKWATCH_TIMESTAMP", False);
  XSelectInput(display, window, PropertyChangeMask);
  unsigned char nothing = 0;
  XChangeProperty(display, window, atom, XA_STRING, 8, PropModeAppend, &nothing, 0);
  XEvent event;
  XWindowEvent(display, window, PropertyChangeMask, &event);
  XSelectInput(display, window, NoEventMask);
  return event.xproperty.time;
}

// A CARDINAL property's first value, or 0.
unsigned long CardinalOf(Display* display, Window window, Atom property) {
  const auto values = Format32Property(display, window, property, XA_CARDINAL, 1);
  return values.size() == 1 ? values[0] : 0;
}

// A window's list-of-WINDOW property, e.g. the window manager's _NET_CLIENT_LIST.
std::vector<Window> WindowsOf(Display* display, Window window, Atom property) {
  const auto ids = Format32Property(display, window, property, XA_WINDOW, 4096);
  return std::vector<Window>(ids.begin(), ids.end());
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
    result.assign(children, children + count);
  }
  if (children) XFree(children);
  return result;
}

bool IsWidgetWindow(Display* display, Window window, Atom pidAtom, unsigned long pid) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool ours = hint.res_class && std::strcmp(hint.res_class, kClass) == 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!ours) return false;
  const unsigned long windowPid = CardinalOf(display, window, pidAtom);
  return pid == 0 || windowPid == 0 || windowPid == pid;
}

// The running widget's main window: among the window manager's clients, else among the
// top-level windows and, under a reparenting manager without the client list, their
// children. 0 while that widget has not made its window yet.
Window FindWidgetWindow(Display* display, Window root, unsigned long pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  std::vector<Window> candidates =
      WindowsOf(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False));
  if (candidates.empty()) {
    for (Window top : ChildrenOf(display, root)) {
      candidates.push_back(top);
      for (Window child : ChildrenOf(display, top)) candidates.push_back(child);
    }
  }
  for (Window window : candidates) {
    if (IsWidgetWindow(display, window, pidAtom, pid)) return window;
  }
  return 0;
}

bool ManagerSupports(Display* display, Window root, Atom hint) {
  for (unsigned long atom : Format32Property(
           display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096))
    if (atom == hint) return true;
  return false;
}

// Brings the widget to the front, once its window shows: through the window manager when it has one
// (a request from a pager-like source, which focus-stealing rules let through), else directly.
void Activate(Display* display, int screen, Window owner, Atom selection) {
  const Window root = RootWindow(display, screen);
  const unsigned long pid = CardinalOf(display, owner, XInternAtom(display, "_NET_WM_PID", False));
  Window window = FindWidgetWindow(display, root, pid);
  const auto giveUp = std::chrono::steady_clock::now() + kWaitForWindow;
  while (window == 0 && std::chrono::steady_clock::now() < giveUp) {
    // Still starting: its window is not shown yet.
    std::this_thread::sleep_for(kLookAgainAfter);
    if (XGetSelectionOwner(display, selection) != owner) return;  // it ended meanwhile
    window = FindWidgetWindow(display, root, pid);
  }
  if (window == 0) return;
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  if (ManagerSupports(display, root, active)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = active;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: pager
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
  }
  XSync(display, False);
}

}  // namespace

}  // namespace dw::x11

namespace dw::shell {

using namespace dw::x11;

SingleInstance::SingleInstance() {
  XInitThreads();  // before the first Xlib call: the widget draws from two threads
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  QuietErrors quiet;
  const int screen = DefaultScreen(display);
  const std::string name = "_DESKWATCH_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);

  // The owner window: never mapped, named, carrying our process id for the activation.
  XSetWindowAttributes attributes{};
  const Window window = XCreateWindow(display, RootWindow(display, screen), -1, -1, 1, 1, 0, 0,
                                      InputOnly, CopyFromParent, 0, &attributes);
  XStoreName(display, window, "deskwatch instance");
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  const Time now = ServerTime(display, window);

  XGrabServer(display);
  const Window owner = XGetSelectionOwner(display, selection);
  if (owner == None) XSetSelectionOwner(display, selection, window, now);
  XUngrabServer(display);
  XSync(display, False);

  if (owner == None && XGetSelectionOwner(display, selection) == window) {
    claim_ = display;  // held until this object goes
    outcome_ = Outcome::First;
    return;
  }
  if (owner != None) Activate(display, screen, owner, selection);
  outcome_ = Outcome::AlreadyRunning;
  XCloseDisplay(display);
}

SingleInstance::~SingleInstance() {
  if (claim_) XCloseDisplay(static_cast<Display*>(claim_));
}

}  // namespace dw::shell
