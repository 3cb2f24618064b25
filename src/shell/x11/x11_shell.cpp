// The shell on X11: owns the connection, the main window, the control windows, the tip and
// the timers, turns X events into the interaction's input and runs the event loop.
#include "shell/x11/x11_shell.h"

#include "shell/x11/xlib.h"

#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/codepage.h"
#include "shell/front/shell_front.h"
#include "shell/front/system_keys.h"
#include "shell/x11/atoms.h"
#include "shell/x11/compositor_watch.h"
#include "shell/x11/control_windows.h"
#include "shell/x11/fullscreen_watch.h"
#include "shell/x11/main_window.h"
#include "shell/x11/network_watch.h"
#include "shell/x11/popup_menu.h"
#include "shell/x11/posted_work.h"
#include "shell/x11/text_drawing.h"
#include "shell/x11/timers.h"
#include "shell/x11/tooltip.h"
#include "ui/interaction/interaction.h"

namespace dw::x11 {

using shell::ShellEvents;

namespace {

// Requests on windows that are already gone (a tip, a box while the window closes) are not
// worth ending the program for.
int QuietXError(Display*, XErrorEvent*) {
  return 0;
}

// A move is over once the window has rested this long with the left button up.
constexpr int kMoveSettleTimer = shell::front::ShellFront::kPortTimerIds;
constexpr int kMoveSettleMs = 250;
// A window manager that is still starting can lose the request to map the window (seen
// with openbox, started together with the widget at login): if the window is neither mapped
// nor taken in by then, it is asked for again, at growing intervals.
constexpr int kMapCheckTimer = kMoveSettleTimer + 1;
constexpr int kFirstMapCheckMs = 3000;
constexpr int kLastMapCheckMs = 48000;
constexpr int kDisplayOwner = -2;  // poll owners besides the timers
constexpr int kPostedOwner = -3;
constexpr int kNetworkOwner = -4;

constexpr shell::front::SystemKey kKeys[] = {
    {XK_Escape, ui::Key::Escape}, {XK_Return, ui::Key::Enter},     {XK_KP_Enter, ui::Key::Enter},
    {XK_Tab, ui::Key::Tab},       {XK_ISO_Left_Tab, ui::Key::Tab}, {XK_space, ui::Key::Space}};

ui::Key KeyOf(XKeyEvent& e) {
  return shell::front::KeyOf(XLookupKeysym(&e, 0), kKeys);
}

ui::Modifiers ModsOf(unsigned state) {
  return ui::Modifiers{(state & ShiftMask) != 0, (state & ControlMask) != 0,
                       (state & Mod1Mask) != 0};
}

class X11Shell final : public shell::front::ShellFront {
 public:
  X11Shell(Display* display, std::string displayName, std::string fontConfig)
      : ShellFront(std::make_unique<SystemClock>()),
        display_(display),
        displayName_(std::move(displayName)),
        fontConfig_(std::move(fontConfig)),
        atoms_(x11::InternAtoms(display)) {
    int supported = 0;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    int error = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &randrEvent_, &error) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || minor >= 5)) {
      randr_ = true;
      XRRSelectInput(display, DefaultRootWindow(display),
                     RRScreenChangeNotifyMask | RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
    }
    // Not on screen until it is mapped: the timers that only refresh the face wait till then.
    SetUnseen(true);
  }

  ~X11Shell() override {
    compositor_.reset();
    fullscreen_.reset();
    menu_.reset();
    StopFront();
    controls_.reset();
    tooltip_.reset();
    main_.reset();
    text_.reset();
    // Events that came after the last look are dropped here, not left to the close.
    XSync(display_, True);
    XCloseDisplay(display_);
  }

  bool CreateMainWindow(ui::ControlModel& model, const ui::WindowRecord& window,
                        const ByteSet& backgroundPicture) override {
    // The fonts of the captions are made ready on another core while the window is built.
    std::vector<x11::FontSample> samples;
    for (int i = 0; i < model.Count(); ++i) {
      const ui::ControlRecord& r = model.Record(i);
      if (r.visible && (r.cls == ui::ControlClass::Label || r.cls == ui::ControlClass::SuperBtn))
        samples.push_back({r.font, platform::GbkToUtf8(model.Caption(i))});
    }
    text_ = std::make_unique<x11::TextDrawer>(x11::PrepareFonts(fontConfig_, std::move(samples)));
    // Where the edge can be blended, a compositor is followed: the window has the 32-bit
    // visual while one runs.
    if (x11::MainWindow::ArgbOffered(display_))
      compositor_ = std::make_unique<x11::CompositorWatch>(display_, DefaultScreen(display_));
    main_ = std::make_unique<x11::MainWindow>(display_, atoms_, window, backgroundPicture,
                                              compositor_ && compositor_->Active());
    if (!main_->Valid()) return false;
    controls_ = std::make_unique<x11::ControlWindows>(
        display_, displayName_.c_str(), atoms_, main_->Id(), main_->Look(), main_->Frame(), *text_);
    StartFront(*main_, model, window.scale, *controls_);
    controls_->MapAll();
    tooltip_ = std::make_unique<x11::Tooltip>(display_, *text_, window.scale);
    // The menu's windows are made when it first opens: the first frame has no use for them.
    scale_ = window.scale;
    main_->SetAutomationText(shell::front::AutomationText::FocusName, "");
    fullscreen_ = std::make_unique<x11::FullscreenWatch>(display_, atoms_, main_->Id());
    StepAsideIfFullscreen();
    if (compositor_) main_->SetComposited(compositor_->Active());
    XSync(display_, False);
    running_ = true;
    return true;
  }

  void Show() override {
    if (!main_) return;
    Views().PaintPending();
    main_->Show();
    mapCheckMs_ = kFirstMapCheckMs;
    SetTimerOnce(kMapCheckTimer, mapCheckMs_);
    XFlush(display_);
  }

  void Run(ShellEvents& events) override {
    SetEvents(&events);
    std::vector<pollfd> fds;
    std::vector<int> owners;
    while (running_) {
      // Events already sent are read without flushing first: what the handlers ask of the
      // server goes out in one flush after the paint below (a clock tick is one write).
      while (running_ && XEventsQueued(display_, QueuedAfterReading)) {
        XEvent e;
        XNextEvent(display_, &e);
        Handle(e);
      }
      if (!running_) break;
      Views().PaintPending();
      XFlush(display_);
      if (XEventsQueued(display_, QueuedAlready)) continue;
      fds.clear();
      owners.clear();
      fds.push_back({ConnectionNumber(display_), POLLIN, 0});
      owners.push_back(kDisplayOwner);
      if (posted_.Fd() >= 0) {
        fds.push_back({posted_.Fd(), POLLIN, 0});
        owners.push_back(kPostedOwner);
      }
      if (network_.Fd() >= 0) {
        fds.push_back({network_.Fd(), POLLIN, 0});
        owners.push_back(kNetworkOwner);
      }
      wake_.CollectPollFds(NextTimerNs(), SteadyNowNs(), fds, owners);
      if (poll(fds.data(), fds.size(), posted_.Fd() >= 0 ? -1 : 100) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (posted_.Fd() < 0) posted_.RunQueued([this] { return running_; });
      for (std::size_t i = 1; i < fds.size() && running_; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        const int id = owners[i];
        if (id == kPostedOwner) {
          posted_.RunQueued([this] { return running_; });
        } else if (id == kNetworkOwner) {
          if (network_.Drain()) NetworkNews();
        } else if (id == x11::TimerWake::kClockWatch) {
          if (wake_.ClockWasSet()) ClockWasSet(false);
        } else if (id == x11::TimerWake::kWakeUp) {
          wake_.Drain();
          DeliverDueTimers();
        }
      }
    }
    SetEvents(nullptr);
  }

  double DisplayDpi() override {
    // The X resources the session loaded (xrdb), where desktops keep Xft.dpi.
    const char* resources = XResourceManagerString(display_);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db) return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
      const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
      char* end = nullptr;
      dpi = std::strtod(text.c_str(), &end);
      if (end == text.c_str()) dpi = 0;
    }
    XrmDestroyDatabase(db);
    return dpi;
  }

  std::vector<ui::Monitor> Monitors() override {
    std::vector<ui::Monitor> monitors;
    const Window root = DefaultRootWindow(display_);
    if (randr_) {
      int count = 0;
      if (XRRMonitorInfo* info = XRRGetMonitors(display_, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
          ui::Monitor m;
          if (char* name = info[i].name != None ? XGetAtomName(display_, info[i].name) : nullptr) {
            m.name = name;
            XFree(name);
          }
          m.area = {info[i].x, info[i].y, info[i].width, info[i].height};
          m.primary = info[i].primary != 0;
          if (m.area.width > 0 && m.area.height > 0) monitors.push_back(std::move(m));
        }
        XRRFreeMonitors(info);
      }
    }
    if (monitors.empty()) {
      // Without RandR the screen is the one monitor.
      const int screen = DefaultScreen(display_);
      monitors.push_back({"screen",
                          {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)},
                          true});
    }
    return monitors;
  }

  void CloseWindow() override { Close(); }
  void Post(std::function<void()> work) override { posted_.Post(std::move(work)); }
  void Beep() override {
    XBell(display_, 0);
    XFlush(display_);
  }

 private:
  // What the front asks of the port.
  void StartDrag(ui::Point at) override {
    main_->StartDrag(at.x, at.y, lastTime_);
    userMoving_ = true;
    SetTimerOnce(kMoveSettleTimer, kMoveSettleMs);
  }
  void ShowTip(const std::string& utf8, ui::Point at) override {
    if (tooltip_)
      tooltip_->Show(utf8, at.x, at.y, Monitors(), shell::front::ColoursOf(ShownLook()));
  }
  void HideTip() override {
    if (tooltip_) tooltip_->Hide();
  }
  void OnPortTimer(int id) override {
    if (id == kMoveSettleTimer)
      MoveSettled();
    else if (id == kMapCheckTimer)
      CheckMapped();
  }

  // The menu opens at a point of the screen; its choice goes to the program.
  void OpenMenu(int rootX, int rootY, Time time, bool byPress) {
    tooltip_->Hide();
    main_->SetAutomationText(shell::front::AutomationText::Note, "");
    if (!menu_) menu_ = std::make_unique<x11::PopupMenu>(display_, atoms_, *text_, scale_);
    menu_->Open(rootX, rootY, Monitors(), MenuChecks(), shell::front::ColoursOf(ShownLook()), time,
                byPress);
  }

  // While the menu is open, the pointer and the keys are its own.
  bool HandleMenu(XEvent& e) {
    if (!menu_ || !menu_->IsOpen()) return false;
    switch (e.type) {
      case KeyPress:
      case KeyRelease:
      case ButtonPress:
      case ButtonRelease:
      case MotionNotify:
      case EnterNotify:
      case LeaveNotify:
        break;
      default:
        return false;
    }
    if (auto chosen = menu_->Handle(e)) {
      if (Events()) Events()->OnMenuCommand(*chosen);
    }
    return true;
  }

  void Handle(XEvent& e) {
    if (!main_ || !main_->Valid()) return;
    if (compositor_) {
      const x11::CompositorWatch::Seen seen = compositor_->Handle(e);
      if (seen == x11::CompositorWatch::Seen::Changed) FollowCompositor();
      if (seen != x11::CompositorWatch::Seen::NotMine) return;
    }
    if (fullscreen_ && fullscreen_->Handle(e)) StepAsideIfFullscreen();
    if (HandleMenu(e)) return;
    const Window top = main_->Id();
    switch (e.type) {
      case KeyPress: {
        // The menu key, or Shift+F10 as elsewhere, opens the menu by the keyboard.
        const KeySym sym = XLookupKeysym(&e.xkey, 0);
        if (sym == XK_Menu || (sym == XK_F10 && (e.xkey.state & ShiftMask))) {
          const ui::ScreenRect r = main_->Rect();
          OpenMenu(r.x + r.width / 3, r.y + r.height / 3, e.xkey.time, false);
          break;
        }
        Execute(Input().KeyDown(KeyOf(e.xkey), ModsOf(e.xkey.state)));
        break;
      }
      case KeyRelease:
        Execute(Input().KeyUp(KeyOf(e.xkey)));
        break;
      case ButtonPress: {
        PressSeen();
        if (main_->Dragging()) break;
        lastTime_ = e.xbutton.time;
        const int control = controls_->ControlOf(e.xbutton.window);
        if (e.xbutton.button == Button1) {
          Execute(Input().LeftPress(control, {e.xbutton.x_root, e.xbutton.y_root}));
        } else {
          Execute(Input().OtherPress());
          if (e.xbutton.button == Button3 && running_) {
            // The press's own grab ends so the menu can take the pointer.
            XUngrabPointer(display_, e.xbutton.time);
            OpenMenu(e.xbutton.x_root, e.xbutton.y_root, e.xbutton.time, true);
          }
        }
        break;
      }
      case ButtonRelease: {
        lastTime_ = e.xbutton.time;
        if (main_->Dragging()) {
          if (e.xbutton.button == Button1) {
            main_->DragEnd(e.xbutton.time);
            SetTimerOnce(kMoveSettleTimer, kMoveSettleMs);
          }
          break;
        }
        if (e.xbutton.button != Button1) break;
        const int control = controls_->ControlOf(e.xbutton.window);
        bool inside = false;
        if (control >= 0) {
          const ui::ControlRecord& r = Model().Record(control);
          inside = e.xbutton.x >= 0 && e.xbutton.y >= 0 && e.xbutton.x < r.width &&
                   e.xbutton.y < r.height;
        }
        Execute(Input().LeftRelease(inside));
        break;
      }
      case MotionNotify:
        if (main_->Dragging()) {
          main_->DragMotion(e.xmotion.x_root, e.xmotion.y_root);
          break;
        }
        Execute(Input().PointerMotion(controls_->ControlOf(e.xmotion.window),
                                      {e.xmotion.x_root, e.xmotion.y_root},
                                      (e.xmotion.state & Button1Mask) != 0));
        break;
      case EnterNotify:
        PointerEntered(controls_->ControlOf(e.xcrossing.window),
                       {e.xcrossing.x_root, e.xcrossing.y_root},
                       (e.xcrossing.state & Button1Mask) != 0);
        break;
      case LeaveNotify:
        PointerLeft(controls_->ControlOf(e.xcrossing.window));
        break;
      case FocusIn:
      case FocusOut:
        if (e.xfocus.window != top || e.xfocus.mode == NotifyGrab ||
            e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyPointer ||
            e.xfocus.detail == NotifyInferior)
          break;
        focused_ = e.type == FocusIn;
        Execute(Input().SetActive(focused_));
        break;
      case VisibilityNotify:
        if (e.xvisibility.window == top) {
          topCovered_ = e.xvisibility.state == VisibilityFullyObscured;
          SetUnseen(!topMapped_ || topCovered_);
          break;
        }
        Views().SetObscured(controls_->ControlOf(e.xvisibility.window),
                            e.xvisibility.state == VisibilityFullyObscured);
        break;
      case MapNotify:
        if (e.xmap.window != top) break;
        if (!mappedOnce_) {
          mappedOnce_ = true;
          CancelTimer(kMapCheckTimer);
          main_->Mapped(true);
          Views().Shown();
          WindowShown();
        } else if (!main_->IsMapped()) {
          // Made again: active again if the old one was.
          main_->Mapped(focused_);
        }
        Views().SetAllHidden(false);
        topMapped_ = true;
        SetUnseen(topCovered_);
        break;
      case UnmapNotify:
        if (e.xunmap.window != top) break;
        Views().SetAllHidden(true);
        topMapped_ = false;
        SetUnseen(true);
        break;
      case ClientMessage:
        if (e.xclient.message_type == atoms_.wmProtocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == atoms_.wmDeleteWindow)
          Close();
        break;
      case DestroyNotify:
        if (e.xdestroywindow.window == top) running_ = false;
        break;
      case ConfigureNotify:
        // The window manager moves the window in steps while the user drags it.
        if (e.xconfigure.window == top && userMoving_)
          SetTimerOnce(kMoveSettleTimer, kMoveSettleMs);
        // Moved onto another monitor, it may be in front of a fullscreen program or no more.
        if (e.xconfigure.window == top && fullscreen_ && fullscreen_->Active())
          StepAsideIfFullscreen();
        break;
      default:
        if (randr_ &&
            (e.type == randrEvent_ + RRScreenChangeNotify || e.type == randrEvent_ + RRNotify)) {
          XRRUpdateConfiguration(&e);
          if (Events()) Events()->OnMonitorsChanged();
          StepAsideIfFullscreen();
        }
        break;
    }
  }

  // Still not on screen: a window manager that has taken the window in decides when it shows
  // (another workspace, minimised); one that has not lost the request, which goes again.
  void CheckMapped() {
    if (mappedOnce_ || !main_) return;
    if (main_->Managed()) {
      // It shows when the window manager decides; the rest of the start need not wait.
      WindowShown();
      return;
    }
    main_->Show();
    mapCheckMs_ = std::min(2 * mapCheckMs_, kLastMapCheckMs);
    SetTimerOnce(kMapCheckTimer, mapCheckMs_);
  }

  // The move is over when the window rests and the left button is up; while the button is
  // still held the user may go on dragging.
  void MoveSettled() {
    if (!userMoving_ || !main_) return;
    Window rootReturn, childReturn;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    if (XQueryPointer(display_, main_->Id(), &rootReturn, &childReturn, &rx, &ry, &wx, &wy,
                      &mask) &&
        (mask & Button1Mask)) {
      SetTimerOnce(kMoveSettleTimer, kMoveSettleMs);
      return;
    }
    userMoving_ = false;
    if (Events()) Events()->OnWindowMoved();
    if (compositor_) FollowCompositor();
  }

  // A compositor started or stopped: the window is made again with the visual that suits
  // (32-bit to blend the edge under one, the screen's own without one), the controls'
  // windows made again inside it and painted before it shows, the old one then let go. Not
  // while the user moves the window: once the move is over.
  void FollowCompositor() {
    const bool composited = compositor_->Active();
    // First, so a window that goes is cut before, and one that comes is blended before it
    // shows.
    main_->SetComposited(composited);
    if (composited != main_->Argb() && !main_->Dragging() && !userMoving_) {
      main_->Remake(composited);
      if (main_->Argb() == composited) {
        controls_->MoveInto(main_->Id(), main_->Look());
        Views().Relayout();
        controls_->MapAll();
        Views().PaintPending();
        main_->Show();
        main_->DropOld();
        fullscreen_ = std::make_unique<x11::FullscreenWatch>(display_, atoms_, main_->Id());
        StepAsideIfFullscreen();
      }
    }
  }

  // While the active window is a fullscreen one on the widget's monitor, the widget steps
  // aside: not kept above it, and its animation rests as nobody looks at it.
  void StepAsideIfFullscreen() {
    if (!main_ || !fullscreen_ || !Started()) return;
    const auto& active = fullscreen_->Active();
    const bool aside = active && ui::FullscreenOverWidget(main_->Rect(), *active, Monitors());
    if (aside == steppedAside_) return;
    steppedAside_ = aside;
    main_->StepAside(aside);
    Views().SetOutOfSight(aside);
  }

  // The window closes at once: animations stop before any window goes, then the windows are
  // destroyed and the loop ends.
  void Close() {
    if (!running_) return;
    running_ = false;
    if (menu_) menu_->Close();
    StopFront();
    tooltip_->Hide();
    compositor_.reset();
    fullscreen_.reset();
    controls_.reset();
    main_->Destroy();
    XSync(display_, False);
  }

  Display* display_;
  std::string displayName_;
  std::string fontConfig_;  // the program's fontconfig snippet, loaded with the fonts
  bool topMapped_ = false;
  bool topCovered_ = false;
  x11::Atoms atoms_;
  std::unique_ptr<x11::TextDrawer> text_;
  std::unique_ptr<x11::MainWindow> main_;
  std::unique_ptr<x11::ControlWindows> controls_;
  std::unique_ptr<x11::Tooltip> tooltip_;
  std::unique_ptr<x11::PopupMenu> menu_;  // made when it first opens
  double scale_ = 1;                      // the window's, for the menu
  x11::TimerWake wake_;
  x11::PostedWork posted_;
  x11::NetworkWatch network_;
  std::unique_ptr<x11::FullscreenWatch> fullscreen_;
  std::unique_ptr<x11::CompositorWatch> compositor_;  // only for a window that can blend
  bool steppedAside_ = false;  // a fullscreen program is in front of the widget
  bool mappedOnce_ = false;
  bool focused_ = false;  // the main window has the keyboard focus
  int mapCheckMs_ = kFirstMapCheckMs;
  bool userMoving_ = false;  // a drag began and its end has not been reported yet
  bool randr_ = false;       // RandR 1.5: monitors with names, and change events
  int randrEvent_ = 0;
  Time lastTime_ = CurrentTime;
};

}  // namespace

std::unique_ptr<shell::Shell> OpenX11Shell(const std::string& fontConfig, std::string& error) {
  XInitThreads();  // the animation thread has a connection of its own
  XSetErrorHandler(QuietXError);
  const char* name = std::getenv("DISPLAY");
  // Xlib's own failure would only quote an empty name; say what is missing.
  if (name == nullptr || *name == '\0') {
    error = "DISPLAY is not set: the widget needs an X display to show on";
    return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (!display) {
    error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
    return nullptr;
  }
  return std::make_unique<X11Shell>(display, name ? name : "", fontConfig);
}

}  // namespace dw::x11
