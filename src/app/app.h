// The program's spine: the entry, the created handler, the weather timer's handler and the
// table that routes control events to handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shell/shell.h"
#include "weather/widget.h"

namespace dw {

// The whole life of the program; its exit code.
int ProgramEntry();

// A copy of embedded bytes (a picture of the program image) as a byte set property value.
inline ByteSet BytesOf(std::span<const std::uint8_t> bytes) {
  return ByteSet(bytes.begin(), bytes.end());
}

// The main window's created event: brings the widget into its running state before the
// window is first shown.
void OnMainWindowCreated(Widget& widget);

// The weather timer's periodic event.
void OnWeatherTick(Widget& widget);

// One row of the event wiring: which event of which control runs which handler.
struct EventRoute {
  const char* control;
  shell::ControlEvent event;
  void (*handler)(Widget&);
};
std::span<const EventRoute> EventWiring();

// Runs the handler wired to the event, if any; false when none is.
bool RouteEvent(Widget& widget, int control, shell::ControlEvent event);

class Home;
class LookKeeper;

// A choice of the right-click menu: stacking, start at log-in, the look, the described
// defaults, the about note, quitting. The state file follows.
void OnMenuCommand(Widget& widget, Home& home, LookKeeper& looks, shell::Shell& shell,
                   ui::MenuCommand command);

// The state line of the automation surface:
// "refresh_minutes=N transparency_level=N weather_period_ms=N clock_period_ms=N scale=F
// alpha=none|N look=light|dark" (the look shown).
std::string StateSummary(const Widget& widget, std::optional<int> appliedAlpha,
                         ui::Look shown = ui::Look::Light);

}  // namespace dw
