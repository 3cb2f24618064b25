// The window system as the program's shell sees it: the main window with a window per
// visible control built from the control model, shown once, and an event loop that hands
// every control event back on the GUI thread, and work finished on other threads too. The
// shell front (shell/front/shell_front.h) implements it above a port of each window system
// (X11, Win32); its port contract says what a new system's port must do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/values.h"
#include "ui/control_model.h"
#include "ui/desktop.h"
#include "ui/gui_thread.h"
#include "ui/look.h"
#include "ui/menu.h"
#include "ui/placement.h"

namespace dw::shell {

enum class ControlEvent { Periodic, Clicked };

class ShellEvents {
 public:
  virtual ~ShellEvents() = default;
  // An event of the control with that index in the model; runs to completion.
  virtual void OnControlEvent(int control, ControlEvent event) = 0;
  // The user has finished moving the main window (the drag is over and it has come to rest).
  virtual void OnWindowMoved() {}
  // Monitors came, went or changed their size, place or rotation.
  virtual void OnMonitorsChanged() {}
  // An item of the right-click menu was chosen.
  virtual void OnMenuCommand(ui::MenuCommand) {}
  // The window now sits where the display draws at `dpi` dots per inch (moved onto a monitor
  // of another setting, or the setting changed); `suggested` is the outer rectangle the
  // system proposes at that setting, when it proposes one.
  virtual void OnDpiChanged(double /*dpi*/, std::optional<ui::ScreenRect> /*suggested*/) {}
  // The wall clock moved other than by running: it was set, the time zone changed, or the
  // system woke from sleep (`resumed`, when the system says so; the program also tells a
  // resume by the wall clock having run on while the program's own clock stood still).
  virtual void OnClockChanged(bool /*resumed*/) {}
  // The system's network changed: an address or a route came or went.
  virtual void OnNetworkChanged() {}
};

class Shell : public Desktop, public GuiThread {
 public:
  // Builds the main window and its controls, hidden, from the model (which the shell then
  // observes for the rest of its life). False when the window cannot be created.
  virtual bool CreateMainWindow(ui::ControlModel& model, const ui::WindowRecord& window,
                                const ByteSet& backgroundPicture) = 0;
  // The window and its controls again at another scale, after the model was relaid at it:
  // `window` and the background picture are that scale's. Only a shell told of a change of
  // dots per inch while it runs (OnDpiChanged) needs it; the others keep their start's scale.
  virtual void Rescale(const ui::WindowRecord& /*window*/, const ByteSet& /*backgroundPicture*/) {}
  // The face in another look: the controls', the menu's and the tips' colours, and the
  // window's face picture (that look's, at the window's scale; empty: the picture the window
  // has already). Before the window is first shown, or while it runs.
  virtual void ShowLook(ui::Look look, const ByteSet& facePicture) = 0;
  // The look on screen now.
  virtual ui::Look ShownLook() const = 0;
  // Shows the main window where MoveWindow last put it; centred on the screen when it was
  // never moved.
  virtual void Show() = 0;
  // The display's dots per inch as the desktop set them for its programs (Xft.dpi on X11);
  // 0 when it says nothing.
  virtual double DisplayDpi() = 0;
  // The monitors as the system reports them now; one covering the screen when it names none.
  virtual std::vector<ui::Monitor> Monitors() = 0;
  // The main window's outer rectangle on the screen.
  virtual ui::ScreenRect WindowRect() = 0;
  // Moves the main window's outer top-left there, shown or not yet shown.
  virtual void MoveWindow(int x, int y) = 0;
  // Above or below other windows, or neither; asked of the window manager.
  virtual void SetStacking(ui::Stacking stacking) = 0;
  // What the right-click menu's checkable items show when it next opens.
  virtual void SetMenuChecks(const ui::MenuChecks& checks) = 0;
  // A short note shown as a tip by the main window until the next press (about the program).
  virtual void ShowNote(const std::string& utf8) = 0;
  // Closes the main window; Run then returns.
  virtual void CloseWindow() = 0;
  // The picture window lists and task switchers show for the widget: straight 0xAARRGGBB.
  virtual void SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) = 0;
  // Runs the event loop until the main window has been destroyed.
  virtual void Run(ShellEvents& events) = 0;
  // The alpha level last applied to the main window; none before the first.
  virtual std::optional<int> AppliedAlpha() const = 0;
  // A one-line summary of the widget's state for automation (set only when it changed).
  virtual void PublishState(const std::string& utf8) = 0;
  // A timer that only refreshes what the window shows: while the window is unmapped or fully
  // covered its events wait, and the one that came due is delivered as soon as the window
  // shows again, so a hidden widget does not wake every second.
  virtual void HoldTimerWhileHidden(int timerControl) = 0;
};

}  // namespace dw::shell
