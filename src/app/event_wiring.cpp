// Which event of which control runs which handler. Nothing else is handled.
#include <cstdio>

#include "app/app.h"
#include "clock_face/clock_tick.h"
#include "settings/settings_buttons.h"
#include "ui/main_layout.h"
#include "ui/scale.h"

namespace dw {

namespace {
using shell::ControlEvent;
namespace name = ui::name;

// RouteEvent scans this table in order, and the first entry matching both event and control name
// wins. A control or event not listed is ignored.
const EventRoute kWiring[] = {
    {name::kClockTimer, ControlEvent::Periodic, OnClockTick},
    {name::kWeatherTimer, ControlEvent::Periodic, OnWeatherTick},
    {name::kPeriodDown, ControlEvent::Clicked, OnRefreshPeriodDown},
    {name::kPeriodUp, ControlEvent::Clicked, OnRefreshPeriodUp},  // also the Enter key
    {name::kAlphaDown, ControlEvent::Clicked, OnTransparencyDown},
    {name::kAlphaUp, ControlEvent::Clicked, OnTransparencyUp},
};
}  // namespace

std::span<const EventRoute> EventWiring() {
  return kWiring;
}

bool RouteEvent(Widget& widget, int control, shell::ControlEvent event) {
  // An out-of-range index runs no handler and reports false, the same as an unwired event.
  if (control < 0 || control >= widget.controls.Count()) return false;
  std::string_view name = widget.controls.Record(control).name;
  for (const EventRoute& route : kWiring) {
    if (route.event == event && name == route.control) {
      route.handler(widget);
      // The Dispatcher publishes the state line, and saves state after a click, only when this
      // returns true.
      return true;
    }
  }
  return false;
}

std::string StateSummary(const Widget& widget, std::optional<int> appliedAlpha, ui::Look shown) {
  const ui::ControlModel& c = widget.controls;
  // snprintf truncates at 200 bytes. The alpha and look parts are appended afterwards, so they are
  // never cut.
  char line[200];
  std::snprintf(line, sizeof line,
                "refresh_minutes=%d transparency_level=%d weather_period_ms=%d "
                "clock_period_ms=%d scale=%s alpha=",
                widget.settings.RefreshMinutes, widget.settings.TransparencyLevel,
                c.Period(c.IndexOf(name::kWeatherTimer)), c.Period(c.IndexOf(name::kClockTimer)),
                ui::ScaleText(widget.scale).c_str());
  std::string s = line;
  // "none" means no per-window alpha was applied. For example, the line ends in "alpha=255
  // look=…".
  s += appliedAlpha ? std::to_string(*appliedAlpha) : "none";
  s += std::string(" look=") + ui::LookName(shown);
  return s;
}

}  // namespace dw
