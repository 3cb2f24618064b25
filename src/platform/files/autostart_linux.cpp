// The XDG autostart entry: a desktop file that the session starts at log-in.
#include <unistd.h>

#include "platform/autostart.h"
#include "platform/files.h"

namespace dw::platform {

namespace {

// The running program, so a copy outside PATH starts too; its bare name when the path needs
// quoting rules the entry's Exec key would make fragile.
std::string ProgramCommand() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "deskwatch";
  const std::string path(buffer, static_cast<std::size_t>(n));
  for (char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    if (!plain) return "deskwatch";
  }
  return path;
}

}  // namespace

std::string AutostartEntryPath() {
  const std::string base = XdgBaseDirectory("XDG_CONFIG_HOME", "/.config");
  return base.empty() ? base : base + "/autostart/deskwatch.desktop";
}

bool StartsAtLogin() {
  return ReadSmallFile(AutostartEntryPath(), 64 * 1024).has_value();
}

bool SetStartAtLogin(bool on) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) return false;
  if (!on) return RemoveFile(path);
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=deskwatch\n"
      "Comment=Round watch-face widget: clock, lunar date and weather\n"
      "Exec=" +
      ProgramCommand() +
      "\n"
      "Icon=deskwatch\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  return ReplaceFile(path, entry);
}

}  // namespace dw::platform
