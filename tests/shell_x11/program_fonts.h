// The tests that draw text load the program's own fontconfig snippet (src/app/fonts.conf from
// the source tree) as the widget does, so they draw with the faces it draws with.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/x11/font_set.h"

namespace dw::x11 {

// False when the source tree is not named (DESKWATCH_SOURCE_DIR) or the snippet does not load.
inline bool LoadProgramFonts() {
  const char* dir = std::getenv("DESKWATCH_SOURCE_DIR");
  if (dir == nullptr) return false;
  std::ifstream in(std::string(dir) + "/src/app/fonts.conf");
  std::stringstream xml;
  xml << in.rdbuf();
  return LoadFontSnippet(xml.str());
}

}  // namespace dw::x11
