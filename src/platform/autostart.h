// Starting the widget when the user logs in: on Linux the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/deskwatch.desktop (default ~/.config).
#pragma once

#include <string>

namespace dw::platform {

// The entry's path; empty when neither variable names an absolute directory.
std::string AutostartEntryPath();

bool StartsAtLogin();

// Writes the entry (starting this program) or removes it; true when that is done.
bool SetStartAtLogin(bool on);

}  // namespace dw::platform
