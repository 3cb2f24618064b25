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
// The web backend; it starts nothing (no helper, no library) before its first exchange.
std::unique_ptr<platform::Inet> MakeSystemInet();

}  // namespace dw
