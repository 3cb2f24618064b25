// Reading a window's property of 32-bit items (CARDINAL, WINDOW, ATOM lists), the one shape of
// property the backend reads from other clients.
#pragma once

#include "shell/x11/xlib.h"

#include <vector>

namespace dw::x11 {

// The property's items when it exists with that type and format 32, at most `maxItems` of
// them; empty otherwise (absent, another type, a window that has gone).
std::vector<unsigned long> Format32Property(Display* display, Window window, Atom property,
                                            Atom type, long maxItems);

}  // namespace dw::x11
