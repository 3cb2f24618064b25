// The data file lookup: beside the program first, so a relocated installation uses its own
// files; the compiled-in copy last, so the widget always has its font mapping.
#include "app/data_paths.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "app/font_config.h"

#ifndef DESKWATCH_DATADIR
// Without a configured data directory, installDataDir stays empty and FontConfigCandidates adds no
// install-prefix candidate.
#define DESKWATCH_DATADIR ""
#endif
#ifndef DESKWATCH_BUILD_DIR
// An empty build directory makes IsInside return false, so the program is never taken for one run
// from its build tree.
#define DESKWATCH_BUILD_DIR ""
#endif
#ifndef DESKWATCH_SOURCE_DIR
#define DESKWATCH_SOURCE_DIR ""
#endif

namespace dw {

namespace fs = std::filesystem;

namespace {

// LoadFontConfig skips any candidate that is empty or larger than this (1 MiB).
constexpr std::size_t kMaxConfigBytes = 1 << 20;  // a font mapping is a few hundred bytes

// The comparison is purely lexical, with no symlinks resolved. For example, /b/build/bin/dw inside
// /b/build gives "bin/dw", which is true. /b/other/dw gives "../other/dw", which is false. An
// empty path or an empty directory is never inside.
bool IsInside(const fs::path& path, const fs::path& dir) {
  if (dir.empty() || path.empty()) return false;
  const fs::path relative = path.lexically_normal().lexically_relative(dir.lexically_normal());
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

DataPathContext ThisProgram() {
  DataPathContext context;
  std::error_code error;
  // Linux names the running program's file here, whatever argv[0] says.
  context.executable = fs::read_symlink("/proc/self/exe", error);
  // On failure the path is cleared. An empty executable is not absolute, so the beside-the-program
  // candidate is skipped.
  if (error) context.executable.clear();
  context.installDataDir = DESKWATCH_DATADIR;
  context.buildDir = DESKWATCH_BUILD_DIR;
  context.sourceDir = DESKWATCH_SOURCE_DIR;
  return context;
}

std::vector<fs::path> FontConfigCandidates(const DataPathContext& context) {
  std::vector<fs::path> candidates;
  if (context.executable.is_absolute()) {
    // For example, /opt/dw/bin/deskwatch gives /opt/dw/share/deskwatch/fonts.conf.
    candidates.push_back(context.executable.parent_path().parent_path() / "share" / "deskwatch" /
                         "fonts.conf");
  }
  if (IsInside(context.executable, context.buildDir)) {
    if (!context.sourceDir.empty())
      candidates.push_back(context.sourceDir / "src" / "app" / "fonts.conf");
  } else if (!context.installDataDir.empty()) {
    const fs::path configured = context.installDataDir / "fonts.conf";
    // This avoids listing the same file twice when the configured prefix is where the program
    // already sits.
    if (candidates.empty() || candidates.front() != configured) candidates.push_back(configured);
  }
  return candidates;
}

std::string LoadFontConfig(const DataPathContext& context) {
  for (const fs::path& candidate : FontConfigCandidates(context)) {
    std::error_code error;
    // The error_code overloads keep a missing or unreadable file from throwing; any failure moves
    // on to the next candidate.
    if (!fs::is_regular_file(candidate, error)) continue;
    const auto size = fs::file_size(candidate, error);
    if (error || size == 0 || size > kMaxConfigBytes) continue;
    std::ifstream in(candidate, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || text.empty()) continue;
    return text;
  }
  // This is reached when no candidate could be read, including when the list is empty.
  return FontConfigSnippet();
}

fs::path NetHelperPath(const DataPathContext& context) {
  const fs::path dir = context.executable.parent_path();
  const fs::path beside = dir / "deskwatch-net";
  const fs::path installed = dir.parent_path() / "lib" / "deskwatch" / "deskwatch-net";
  std::error_code error;
  // The beside path wins unless it is missing and the installed one exists. With an unknown
  // executable, both paths are relative to the working directory.
  if (!fs::is_regular_file(beside, error) && fs::is_regular_file(installed, error))
    return installed;
  return beside;
}

}  // namespace dw
