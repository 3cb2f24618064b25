// Where the tip and the right-click menu go on a desktop of several monitors: wholly on the
// monitor the pointer is on, so a widget on a second monitor keeps its tip and menu beside it.
#pragma once

#include <vector>

#include "ui/placement.h"

namespace dw::ui {

// The monitor the point lies on, else the nearest one; null when none is known.
const Monitor* MonitorAt(int x, int y, const std::vector<Monitor>& monitors);

// The tip's rectangle for a pointer at (pointerX, pointerY): below and right of the pointer,
// above it or moved left where the pointer's monitor ends, never covering the pointer where
// there is room; a tip larger than the monitor keeps its top-left on it. The distance from
// the pointer follows the scale. No monitor known: below and right of the pointer.
ScreenRect PlaceTip(int pointerX, int pointerY, int width, int height,
                    const std::vector<Monitor>& monitors, double scale);

// The menu's rectangle: its top-left at the pointer, pushed back inside the pointer's monitor
// (its top-left on it when the menu is the larger).
ScreenRect PlaceMenu(int pointerX, int pointerY, int width, int height,
                     const std::vector<Monitor>& monitors);

// The width at which a tip's text wraps, at the scale.
int TipWrapWidth(double scale);

}  // namespace dw::ui
