// --help and --version: short English texts on standard output; --reset forgets the
// remembered place and settings; an unknown argument: one line on standard error and exit
// status 2.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "weather/kept_weather.h"

#ifndef DESKWATCH_VERSION
#define DESKWATCH_VERSION "unknown"
#endif

namespace dw {

namespace {

constexpr const char kHelp[] =
    "Usage: deskwatch [--help | --version | --reset]\n"
    "A round watch-face widget for the X11 desktop: LCD clock, Chinese lunar date,\n"
    "weather from a web search page. Drag the face to move it, Esc closes it, Enter\n"
    "lengthens the weather refresh period. One widget runs per display: starting it\n"
    "again brings the running one to the front.\n"
    "\n"
    "The widget remembers its place, refresh period and transparency between runs in\n"
    "$XDG_STATE_HOME/deskwatch/state, and the last weather (shown at the next start\n"
    "when less than 3 hours old) in $XDG_STATE_HOME/deskwatch/weather.\n"
    "\n"
    "Options:\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --reset    forget the remembered place and settings and the last weather (the next\n"
    "             start is the first)\n"
    "\n"
    "Environment:\n"
    "  DISPLAY                 the X display to open (required)\n"
    "  DESKWATCH_SEARCH_HOST   host[:port] of the search page the weather is read from\n"
    "                          (default www.baidu.com)\n"
    "  DESKWATCH_CA_FILE       a PEM file of certificates to trust besides the system's\n"
    "  DESKWATCH_INSECURE_TLS  1: do not verify server certificates (unsafe)\n"
    "  DESKWATCH_SCALE         the widget's scale, 1 to 2 (default: Xft.dpi / 96)\n"
    "  XDG_STATE_HOME          the state and cookie files are in $XDG_STATE_HOME/deskwatch\n"
    "                          (default ~/.local/state)\n"
    "\n"
    "See deskwatch(1).\n";

constexpr const char kVersion[] = "deskwatch " DESKWATCH_VERSION "\n";

// 0 when the whole text reached standard output, 1 when it did not (a full disk, a closed
// pipe): a failed print is no success.
int Print(const char* text) {
  const std::size_t length = std::strlen(text);
  const bool written = std::fwrite(text, 1, length, stdout) == length;
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

// The state file goes, and the weather kept beside it; their absence is the first run's
// start.
int Reset() {
  const std::string state = platform::StateFilePath();
  int status = 0;
  for (const std::string& path : {state, KeptWeatherPath(state)}) {
    if (path.empty() || platform::RemoveFile(path)) continue;
    std::fprintf(stderr, "deskwatch: cannot remove %s\n", path.c_str());
    status = 1;
  }
  return status;
}

// A mistyped option (say --verison) must not start the widget as if nothing were asked.
int Unknown(const char* argument) {
  const bool option = argument[0] == '-' && argument[1] != '\0';
  std::fprintf(stderr, "deskwatch: %s '%s' (see deskwatch --help)\n",
               option ? "unknown option" : "unexpected argument", argument);
  return 2;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char** argv) {
  // In order, as getopt would: the first argument that decides anything wins.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return Print(kHelp);
    if (std::strcmp(argv[i], "--version") == 0) return Print(kVersion);
    if (std::strcmp(argv[i], "--reset") == 0) return Reset();
    return Unknown(argv[i]);
  }
  return std::nullopt;
}

}  // namespace dw
