// The X11 backend of the shell: Xlib windows, XShape, cairo, text through FreeType.
#pragma once

#include <memory>
#include <string>

#include "shell/shell.h"

namespace dw::x11 {

// Opens the display named by $DISPLAY and loads the fontconfig snippet (XML text) that maps
// the layout's font faces. Null, with a one-line reason in `error`, when the display cannot
// be opened.
std::unique_ptr<shell::Shell> OpenX11Shell(const std::string& fontConfig, std::string& error);

}  // namespace dw::x11
