// What every handler works on: the control model, the window system's few services, the
// web and the one background refresh that may use it, and the widget's two settings.
// One instance lives for the whole run. It holds the weather's refresh and freshness, so it
// lives with the weather, below the clock face and the buttons that take it too.
#pragma once

#include <cstdint>

#include "ui/control_model.h"

namespace dw::shell {
class Desktop;
}  // namespace dw::shell
namespace dw::platform {
class Inet;
}  // namespace dw::platform

namespace dw {

class BackgroundRefresh;
struct WeatherFreshness;

// The two settings the buttons change and the state file keeps.
struct Settings {
  std::int32_t RefreshMinutes = 0;     // weather refresh period in minutes
  std::int32_t TransparencyLevel = 0;  // window alpha level, applied only within 10..255
};

struct Widget {
  ui::ControlModel& controls;
  shell::Desktop& desktop;
  platform::Inet& inet;  // used by the background refresh's thread only, one refresh at a time
  Settings& settings;
  BackgroundRefresh& weatherRefresh;
  WeatherFreshness& weatherFreshness;  // what the weather controls' tips tell
  double scale = 1.0;                  // the layout's scale on this display (1 .. 2)
};

}  // namespace dw
