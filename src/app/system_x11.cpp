// On Linux: the X11 shell with the program's font mapping, the web on libcurl.
#include "app/data_paths.h"
#include "app/system.h"
#include "platform/inet/curl_inet.h"
#include "shell/x11/x11_shell.h"

namespace dw {

std::unique_ptr<shell::Shell> OpenSystemShell(std::string& error) {
  return x11::OpenX11Shell(LoadFontConfig(ThisProgram()), error);
}

std::unique_ptr<platform::Inet> MakeSystemInet() {
  return platform::MakeCurlInet(NetHelperPath(ThisProgram()).string());
}

}  // namespace dw
