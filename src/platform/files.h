// The few file services the widget's own files need: where they live, reading a small one,
// replacing one whole (a reader sees the old text or the new, never half of it), removing one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dw::platform {

// The widget's state file: $XDG_STATE_HOME/deskwatch/state (default ~/.local/state/...).
// Empty when neither variable names an absolute directory.
std::string StateFilePath();

#ifndef _WIN32
// The user's folder that an XDG base-directory variable names (XDG_STATE_HOME,
// XDG_CONFIG_HOME) when it holds an absolute path, else `fallbackUnderHome` (such as
// "/.local/state") under an absolute $HOME; empty when neither is absolute. Windows keeps
// the widget's files under %APPDATA% instead.
std::string XdgBaseDirectory(const char* variable, const char* fallbackUnderHome);
#endif

// The file's bytes; none when it is absent, unreadable, not a regular file or longer than
// maxBytes.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a new file beside `path` (mode 0600, made durable) and renames it over
// `path`, creating the missing directories (mode 0700). False, with `path` untouched, when any
// step fails.
bool ReplaceFile(const std::string& path, const std::string& bytes);

// Removes the file; true when it is gone (also when it was never there).
bool RemoveFile(const std::string& path);

}  // namespace dw::platform
