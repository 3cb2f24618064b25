// The Win32 backend of the shell: windows of the system, GDI, the common controls.
#pragma once

#include <memory>
#include <string>

#include "shell/shell.h"

namespace dw::win32 {

// Registers the window classes and the program's own fonts. Null, with a one-line reason in
// `error`, when that fails.
std::unique_ptr<shell::Shell> OpenWin32Shell(std::string& error);

}  // namespace dw::win32
