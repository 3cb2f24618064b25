// The program's life: platform, window and controls, the created handler, showing the
// window, the event loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "app/home.h"
#include "app/look_keeper.h"
#include "app/sleep_watch.h"
#include "app/system.h"
#include "app/widget_scale.h"
#include "assets/assets.h"
#include "clock_face/calendar_texts.h"
#include "clock_face/clock_tick.h"
#include "picture/picture.h"
#include "platform/autostart.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/memory.h"
#include "ui/main_layout.h"
#include "ui/scale.h"
#include "weather/background_refresh.h"
#include "weather/kept_weather.h"
#include "weather/next_try.h"
#include "weather/weather_freshness.h"

namespace dw {

namespace {

// Routes the shell's events to the wired handlers and keeps the automation surface's state
// line current after each; the state file follows what a click or a move changed.
class Dispatcher : public shell::ShellEvents {
 public:
  Dispatcher(Widget& widget, shell::Shell& shell, Home& home, WidgetScale& scale, bool scaleForced)
      : widget_(widget), shell_(shell), home_(home), scale_(scale), scaleForced_(scaleForced) {}
  void KeepLooksWith(LookKeeper& looks) { looks_ = &looks; }
  void OnControlEvent(int control, shell::ControlEvent event) override {
    LookForSleep();
    if (!RouteEvent(widget_, control, event)) return;
    Publish();
    if (event == shell::ControlEvent::Clicked) home_.Keep(widget_.settings);
  }
  void OnWindowMoved() override {
    Settle(home_.AfterMove(shell_.WindowRect(), shell_.Monitors()));
    home_.Keep(widget_.settings);
  }
  void OnMenuCommand(ui::MenuCommand command) override {
    dw::OnMenuCommand(widget_, home_, *looks_, shell_, command);
    Publish();
  }
  void OnMonitorsChanged() override {
    Settle(home_.AfterMonitorsChanged(shell_.WindowRect(), shell_.Monitors()));
  }
  void OnDpiChanged(double dpi, std::optional<ui::ScreenRect> suggested) override {
    // A scale the user chose stays whatever the monitor.
    if (scaleForced_) return;
    const ui::ScreenRect before = shell_.WindowRect();
    if (!scale_.ChangeTo(ui::ScaleForDpi(dpi), widget_)) return;
    shell_.Rescale(scale_.Window(), BytesOf(scale_.Background(shell_.ShownLook())));
    // Where the system proposes (the pointer keeps its place on the face during a drag), else
    // around the same centre; then kept on a monitor as after a move.
    ui::ScreenRect at{before.x + (before.width - scale_.Window().width) / 2,
                      before.y + (before.height - scale_.Window().height) / 2,
                      scale_.Window().width, scale_.Window().height};
    if (suggested) {
      at.x = suggested->x;
      at.y = suggested->y;
    }
    shell_.MoveWindow(at.x, at.y);
    Settle(home_.AfterMove(shell_.WindowRect(), shell_.Monitors()));
    home_.Keep(widget_.settings);
    Publish();
  }
  void OnClockChanged(bool resumed) override {
    // The time, the date and the lunar day at once, in the zone the system has now; then the
    // weather's next try, planned on the wall clock, again.
    OnClockTick(widget_);
    const bool slept = sleep_.Slept(platform::WallClockMs(), platform::AwakeClockMs());
    if (resumed || slept)
      AfterSleep(widget_);
    else
      PlanNextTry(widget_);
    Publish();
  }
  void OnNetworkChanged() override { AfterNetworkChange(widget_); }
  void OnWindowShown() override {
    OnMainWindowShown(widget_);
    // The system's preferred look is asked only now, on a thread of its own: the window
    // never waits for a session bus or a registry.
    looks_->WindowShown();
    // Window lists show the icon; the first frame does not need it.
    if (auto icon = ui::DecodeWithAlpha(BytesOf(assets::AppIcon())))
      shell_.SetIcon(icon->width, icon->height, icon->argb);
    Publish();
  }
  void Publish() {
    shell_.PublishState(StateSummary(widget_, shell_.AppliedAlpha(), shell_.ShownLook()));
  }
  // Every event looks whether the system slept since the last: a system without a word of
  // its own about waking still has its clock ticking.
  void LookForSleep() {
    if (sleep_.Slept(platform::WallClockMs(), platform::AwakeClockMs())) {
      AfterSleep(widget_);
      Publish();
    }
  }

 private:
  void Settle(const ui::ScreenRect& at) {
    const ui::ScreenRect now = shell_.WindowRect();
    if (at.x != now.x || at.y != now.y) shell_.MoveWindow(at.x, at.y);
  }

  Widget& widget_;
  shell::Shell& shell_;
  Home& home_;
  WidgetScale& scale_;
  bool scaleForced_;
  LookKeeper* looks_ = nullptr;
  SleepWatch sleep_{platform::WallClockMs(), platform::AwakeClockMs()};
};

// The scale DESKWATCH_SCALE names, if it names one.
std::optional<double> ForcedScale() {
  if (const char* forced = std::getenv("DESKWATCH_SCALE")) return ui::ParseScale(forced);
  return std::nullopt;
}
// Work handed back to the GUI thread updates the automation surface's state line too, as
// every handled event does.
class PublishingGuiThread : public shell::GuiThread {
 public:
  explicit PublishingGuiThread(shell::Shell& shell) : shell_(shell) {}
  // GUI thread, before the loop runs.
  void PublishWith(Dispatcher& dispatcher) { dispatcher_ = &dispatcher; }
  void Post(std::function<void()> work) override {
    shell_.Post([this, work = std::move(work)] {
      work();
      if (dispatcher_) dispatcher_->Publish();
    });
  }

 private:
  shell::Shell& shell_;
  Dispatcher* dispatcher_ = nullptr;
};

// How long the end of the program lets an abandoned exchange take to notice.
constexpr std::chrono::milliseconds kExchangeEndGrace{500};

// The only global state of the program: the two values every handler shares.
Settings g_settings;

}  // namespace

int ProgramEntry() {
  // Nothing of the web is started yet: its helper or library comes with the first refresh,
  // after the window is on screen.
  std::unique_ptr<platform::Inet> inet = MakeSystemInet();
  std::string error;
  std::unique_ptr<shell::Shell> shell = OpenSystemShell(error);
  if (!shell) {
    std::fprintf(stderr, "deskwatch: %s\n", error.c_str());
    return 255;
  }
  // The whole layout at the display's scale; names and texts stay the layout's own.
  const std::optional<double> forcedScale = ForcedScale();
  WidgetScale scaled(forcedScale ? *forcedScale : ui::ScaleForDpi(shell->DisplayDpi()));
  const double scale = scaled.Scale();
  const ui::WindowRecord& window = scaled.Window();
  ui::ControlModel controls(scaled.Controls());
  // The controls outlive the window that observes them: the shell goes first.
  struct CloseFirst {
    std::unique_ptr<shell::Shell>& shell;
    ~CloseFirst() { shell.reset(); }
  } closeFirst{shell};
  // The calendar control's date is today as it is created.
  const platform::LocalTime today = platform::ReadLocalTime();
  controls.SetCalendar(ui::name::kCalendar, CalendarTextsFor(today.year, today.month, today.day));
  // The remembered settings, read now so a chosen look's face is the window's first one.
  Home home(platform::StateFilePath());
  const auto background = scaled.Background(ui::LookFor(home.Look(), std::nullopt));
  if (!shell->CreateMainWindow(controls, window, BytesOf(background))) {
    std::fprintf(stderr, "deskwatch: cannot create the main window\n");
    return 255;
  }

  // The clock's tick only redraws its labels: nobody needs it while the widget is hidden.
  shell->HoldTimerWhileHidden(controls.IndexOf(ui::name::kClockTimer));

  platform::Inet& web = *inet;
  PublishingGuiThread gui(*shell);
  BackgroundRefresh weatherRefresh(gui, [&web] { web.Abandon(); });
  WeatherFreshness weatherFreshness;
  Widget widget{controls, *shell, web, g_settings, weatherRefresh, weatherFreshness, scale};
  Dispatcher dispatcher(widget, *shell, home, scaled, forcedScale.has_value());
  gui.PublishWith(dispatcher);
  LookKeeper looks(*shell, gui, scaled);
  dispatcher.KeepLooksWith(looks);
  OnMainWindowCreated(widget);
  // The last weather shown, in the first frame; the first refresh starts once the window is
  // on screen.
  weatherFreshness.keptPath = KeptWeatherPath(platform::StateFilePath());
  ShowKeptWeather(widget, weatherFreshness.keptPath, platform::WallClockMs());
  // Beyond the described start: what the user chose in an earlier run, and where the widget
  // sat then.
  home.RestoreSettings(widget);
  shell->SetStacking(home.Stacking());
  shell->SetMenuChecks({home.Stacking(), platform::StartsAtLogin(), home.Look()});
  looks.Start(home.Look());
  const ui::ScreenRect start = home.StartRect(window.width, window.height, shell->Monitors());
  shell->MoveWindow(start.x, start.y);
  home.Keep(widget.settings);
  // The pictures now live in the window and its controls; their bytes in the program image
  // (1.4 MB of them the astronaut) are not needed again.
  for (auto picture :
       {assets::BackgroundPicture(), assets::ShapePicture(), assets::AnimationPicture(),
        assets::BackgroundPicture2x(), assets::ShapePicture2x()}) {
    // So are the renderings drawn ahead (the face alone is 0.45 MB at scale 1).
    for (const assets::ReadyRendering& ready : assets::ReadyRenderings(picture))
      platform::GiveBackProgramPages(
          {reinterpret_cast<const std::uint8_t*>(ready.argb),
           std::size_t(ready.width) * std::size_t(ready.height) * sizeof(std::uint32_t)});
    platform::GiveBackProgramPages(picture);
  }
  // The clock is right from the first frame; the timer's ticks follow on whole seconds.
  OnClockTick(widget);
  dispatcher.Publish();
  shell->Show();
  shell->Run(dispatcher);
  if (!weatherRefresh.Abandon(kExchangeEndGrace)) {
    // An exchange that cannot be interrupted still runs on its thread: the process ends
    // here, before anything that thread might use is taken down.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace dw
