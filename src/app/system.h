// The program's parts that differ by system: the shell that shows the widget and the web
// backend. One source file per system implements these; the rest of the program is the same.
#pragma once

#include <memory>
#include <string>

#include "platform/inet.h"
#include "shell/shell.h"

namespace dw {

// The window system's shell; null, with a one-line reason in `error`, when there is none.
std::unique_ptr<shell::Shell> OpenSystemShell(std::string& error);
// The web backend; its library may still be loading on another core when this returns.
std::unique_ptr<platform::Inet> MakeSystemInet();

}  // namespace dw
