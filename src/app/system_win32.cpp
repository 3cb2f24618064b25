// On Windows: the Win32 shell, the web on WinINet.
#include "app/system.h"
#include "platform/inet/wininet_inet.h"
#include "shell/win32/win32_shell.h"

namespace dw {

std::unique_ptr<shell::Shell> OpenSystemShell(std::string& error) {
  return win32::OpenWin32Shell(error);
}

std::unique_ptr<platform::Inet> MakeSystemInet() {
  return platform::MakeWinInet();
}

}  // namespace dw
