// Where the widget sits among the monitors: kept as a monitor and the offset from its
// nearest corner, so it stays in its corner when a resolution changes and comes back when its
// monitor goes; and the rules that keep enough of the disc on a monitor to grab it again.
#pragma once

#include <string>
#include <vector>

namespace dw::ui {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct Monitor {
  std::string name;  // the output's name ("DP-1"); empty when the system names none
  ScreenRect area;   // in root (virtual screen) coordinates
  bool primary = false;
};

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// How the widget stacks against other windows.
enum class Stacking { Normal, KeepAbove, KeepBelow };

// The window's place: its corner nearest the monitor's same corner, and how far inside the
// monitor that window corner lies (positive inward on both axes).
struct Place {
  std::string monitor;
  Corner corner = Corner::TopLeft;
  int offsetX = 0, offsetY = 0;
  bool operator==(const Place&) const = default;
};

// The share of the disc that must be on some monitor at start, and after a drag.
inline constexpr double kShownAtStart = 0.5;
inline constexpr double kShownAfterDrag = 0.25;

// The monitor that is primary, else the first; null when there is none.
const Monitor* PrimaryMonitor(const std::vector<Monitor>& monitors);

// The window's place on the monitor it overlaps most (the nearest one when it overlaps none),
// relative to that monitor's corner nearest the window's centre.
Place PlaceOf(const ScreenRect& window, const std::vector<Monitor>& monitors);

// The window's top-left for a place: on the named monitor, else on the primary one in the same
// corner. Empty monitor list: the place's offsets from the origin.
ScreenRect WindowAt(const Place& place, int width, int height,
                    const std::vector<Monitor>& monitors);

// Centred on the primary monitor, each division truncated toward zero.
ScreenRect Centred(int width, int height, const std::vector<Monitor>& monitors);

// The share (0..1) of the disc inscribed in the window that lies on some monitor.
double ShownShare(const ScreenRect& window, const std::vector<Monitor>& monitors);

// The window moved the least distance that puts it wholly on the monitor it overlaps most
// (or the nearest), as far as the monitor is big enough; unchanged when no monitor is known.
ScreenRect PulledOnto(const ScreenRect& window, const std::vector<Monitor>& monitors);

const char* CornerName(Corner corner);

// The active window, as the desktop reports it, for the widget's stepping aside.
struct ActiveWindow {
  ScreenRect area;
  bool saysFullscreen = false;  // the window asked the system to be fullscreen
};

// True when the active window is a fullscreen one on the widget's monitor (the one the widget
// overlaps most): it says it is fullscreen and that is its monitor too, or it covers that
// whole monitor. A fullscreen window on another monitor is none of the widget's business.
bool FullscreenOverWidget(const ScreenRect& widget, const ActiveWindow& active,
                          const std::vector<Monitor>& monitors);

}  // namespace dw::ui
