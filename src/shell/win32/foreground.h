// Another program's window in front: what the widget asks to know whether a fullscreen
// program has taken its monitor (then it steps aside: not topmost, its animation paused).
#pragma once

#include "shell/win32/win32_api.h"

#include <optional>

#include "ui/placement.h"

namespace dw::win32 {

struct Foreground {
  HWND window = nullptr;
  ui::ActiveWindow active;  // its rectangle; whether it says it is fullscreen is not asked
};

// The foreground window when it belongs to another program and is one that may be
// fullscreen: none for the widget's own windows, the desktop, the taskbar, a hidden or
// minimised window or an ordinary maximised one (caption and all).
std::optional<Foreground> OtherProgramInFront();

// The system's word that a fullscreen program (a game, a presentation) has the screen.
bool SystemSaysFullscreen();

}  // namespace dw::win32
