/*
 * Builds the network settings from the environment, starting from the struct's defaults and
 * replacing a value only when its variable holds something usable.
 */
#include "platform/inet/net_settings.h"

#include "platform/files.h"

#include <cstdlib>
#include <cstring>

namespace dw::platform::inet {
namespace {

// A whole number of seconds from 1 to 3600, else the fallback.
long SecondsFromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  // An unset or empty variable keeps the default.
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Trailing characters, zero, or an out-of-range value (strtol's overflow result included) keep
  // the fallback: "30s" or "0" give the default, "45" gives 45.
  if (*end != '\0' || value < 1 || value > 3600) return fallback;
  return value;
}

bool SwitchedOn(const char* name) {
  const char* value = std::getenv(name);
  // Only the exact text "1" switches on; "true" or "yes" do not.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// libcurl's cookie jar beside the state file; WinINet keeps its own store.
std::string CookieFile() {
#ifdef _WIN32
  return std::string();
#else
  const std::string base = XdgBaseDirectory("XDG_STATE_HOME", "/.local/state");
  // No state directory gives an empty path.
  return base.empty() ? base : base + "/deskwatch/cookies.txt";
#endif
}

}  // namespace

NetSettings ReadNetSettings() {
  NetSettings settings;
  settings.connectSeconds =
      SecondsFromEnvironment("DESKWATCH_NET_CONNECT_SECONDS", settings.connectSeconds);
  settings.stallSeconds =
      SecondsFromEnvironment("DESKWATCH_NET_STALL_SECONDS", settings.stallSeconds);
  settings.totalSeconds =
      SecondsFromEnvironment("DESKWATCH_NET_TOTAL_SECONDS", settings.totalSeconds);
  settings.verifyTls = !SwitchedOn("DESKWATCH_INSECURE_TLS");
  if (const char* caFile = std::getenv("DESKWATCH_CA_FILE")) settings.extraCaFile = caFile;
  settings.debug = SwitchedOn("DESKWATCH_DEBUG");
  settings.cookieFile = CookieFile();
  return settings;
}

}  // namespace dw::platform::inet
