// The shell's front: everything a shell does the same on every system, above a port that
// knows one window system. The front keeps the interaction (what the pointer and the keys do
// to the controls) and carries out its actions, keeps the control views (control_views.h),
// the timer book (timer_book.h), the timers held while the widget cannot be seen, the
// program's wake-up, the settling of network news, and the published state.
//
// What a port must do (x11/ and win32/ are the two there are; a third system, a Wayland
// layer surface say, would do the same):
//   - Make the main window (CreateMainWindow) as a MainWindowPort (place, stacking, icon,
//     shape, alpha, and the texts of the automation surface), then call StartFront with it,
//     the model, and a ControlWindowPort that makes a child window per control and a
//     Surface per window to paint it (fill, text, picture).
//   - Run the event loop (Run): remember the ShellEvents with SetEvents, turn the system's
//     events into the interaction's input (Input() for keys, named through a SystemKey table
//     (system_keys.h), presses and moves (PressSeen first for every press); PointerOver,
//     or PointerEntered/PointerLeft where the system tells of crossings), call
//     Views().PaintPending() when the events in hand are handled, and end when
//     the main window is gone.
//   - Wake the loop for the timers: give the front its clocks (TimerClock), arm one wake-up
//     of the system at NextTimerNs() (again after TimersChanged), call DeliverDueTimers()
//     when woken and ClockWasSet() when the system says the wall clock was set.
//   - Tell the front what the user can see: SetUnseen() (unmapped, covered, minimised,
//     locked) holds the timers that only refresh the face; the views' SetAllHidden,
//     SetObscured and SetOutOfSight pause painting and animation.
//   - Call WindowShown() when the main window is first on screen (or the window manager has
//     taken it in and shows it later): the program's start goes on from there.
//   - Tell NetworkNews() when the system's network changes (any burst; the program hears
//     once it settles).
//   - Do what the actions ask of the system: StartDrag, ShowTip / HideTip (the tip, and the
//     note, placed with ui::PlaceTip on the pointer's monitor), CloseWindow.
//   - The rest of Shell and Desktop: the monitors, the display's dots per inch, the menu,
//     Post from other threads, Beep; and define the single instance's claim
//     (single_instance.h) with the system's own per-session lock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/front/control_views.h"
#include "shell/front/look_table.h"
#include "shell/front/main_window_port.h"
#include "shell/front/timer_book.h"
#include "shell/shell.h"
#include "ui/interaction/interaction.h"

namespace dw::shell::front {

class ShellFront : public Shell, public ui::ControlObserver {
 public:
  explicit ShellFront(std::unique_ptr<TimerClock> clock);
  ~ShellFront() override;

  void SetMenuChecks(const ui::MenuChecks& checks) override { menuChecks_ = checks; }
  ui::ScreenRect WindowRect() override;
  void MoveWindow(int x, int y) override;
  void SetStacking(ui::Stacking stacking) override;
  void SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) override;
  std::optional<int> AppliedAlpha() const override;
  void SetWindowAlpha(int level) override;
  void SetWindowShape(const std::vector<ShapeRect>& rects) override;
  void ShowLook(ui::Look look, const ByteSet& facePicture) override;
  ui::Look ShownLook() const override { return look_; }
  void SetWindowEdge(EdgeSource source) override;
  // The note: a tip a third into the window, until the next press.
  void ShowNote(const std::string& utf8) override;
  void HoldTimerWhileHidden(int timerControl) override;
  void PublishState(const std::string& utf8) override;
  void WakeAfter(int delayMs, std::function<void()> work) override;
  void OnPropertyChanged(int control, int number) override;

  // Timer ids of the port's own, from here on (beside the control indexes and the front's
  // own); their events come to OnPortTimer.
  static constexpr int kPortTimerIds = (1 << 20) + 16;

 protected:
  // The main window exists: the interaction over the model's layout at `scale`, the control
  // views through `windows` (their windows made now), the model's timers started.
  void StartFront(MainWindowPort& main, ui::ControlModel& model, double scale,
                  ControlWindowPort& windows);
  // The controls go (the window closes): animations stop, then the views; the main window
  // is no longer asked anything.
  void StopFront();
  bool Started() const { return views_ != nullptr; }

  ControlViews& Views() { return *views_; }
  ui::Interaction& Input() { return *interaction_; }
  const ui::ControlModel& Model() const { return *model_; }
  const ui::MenuChecks& MenuChecks() const { return menuChecks_; }
  ShellEvents* Events() const { return events_; }
  // A window first shown before the loop ran is told of as the loop starts.
  void SetEvents(ShellEvents* events);

  // Carries out the interaction's actions, in order, while the shell runs.
  void Execute(const ui::Actions& actions);
  // The pointer is over `control` now (-1: over none, or away): left and entered as it went.
  void PointerOver(int control, ui::Point at, bool leftHeld);
  // The system told of a crossing itself.
  void PointerEntered(int control, ui::Point at, bool leftHeld);
  void PointerLeft(int control);

  // The port's timers.
  void SetTimerOnce(int id, int delayMs);
  void SetTimerPeriod(int id, int periodMs);
  void CancelTimer(int id);
  // When the port's wake-up is to come, on the steady clock; none when nothing waits.
  std::optional<std::int64_t> NextTimerNs() const { return book_.NextWakeNs(); }
  std::int64_t SteadyNowNs() const { return clock_->SteadyNs(); }
  // Runs the events of the timers due now; true when one ran.
  bool DeliverDueTimers();
  // A pointer press on the widget: a note shown stays until then.
  void PressSeen();
  // The system says the wall clock was set (or it resumed): the timers of whole seconds go
  // back on the grid and the program is told.
  void ClockWasSet(bool resumed);

  // Nobody can see the widget's face (or can again): the timers that only refresh it wait.
  void SetUnseen(bool unseen);
  // The system's network changed; the program hears of it once the burst has settled.
  void NetworkNews();
  // The main window is on screen (or taken in by the window manager) for the first time;
  // the program hears of it once, as soon as its events are wired.
  void WindowShown();

  // What the port does for the front.
  virtual void StartDrag(ui::Point at) = 0;
  virtual void ShowTip(const std::string& utf8, ui::Point at) = 0;
  virtual void HideTip() = 0;
  // The timer book changed: a port that arms its wake-up ahead of time arms it again.
  virtual void TimersChanged() {}
  virtual void OnPortTimer(int /*id*/) {}
  // The look changed: what the port draws of its own (menu, tips) takes ColoursOf(ShownLook())
  // from now on.
  virtual void LookChanged() {}

  bool running_ = false;

 private:
  void TimerEvent(int id);
  void UpdateHeldTimers();

  std::unique_ptr<TimerClock> clock_;
  TimerBook book_;
  MainWindowPort* main_ = nullptr;
  ui::ControlModel* model_ = nullptr;
  std::vector<ui::ControlRecord> records_;  // the interaction reads the layout from here
  std::unique_ptr<ui::Interaction> interaction_;
  std::unique_ptr<ControlViews> views_;
  ShellEvents* events_ = nullptr;
  enum class FirstShow { NotYet, Pending, Told } firstShow_ = FirstShow::NotYet;
  ui::MenuChecks menuChecks_;
  std::set<int> heldWhileUnseen_;
  bool unseen_ = false;
  bool noteShown_ = false;
  std::function<void()> wake_;  // what the program asked to run at its wake-up
  bool networkPending_ = false;
  int under_ = -1;  // the control the pointer is over
  ui::Look look_ = ui::Look::Light;
};

}  // namespace dw::shell::front
