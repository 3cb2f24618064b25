// The file services on Linux: POSIX calls, a temporary file and rename() for the atomic
// replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace dw::platform {

namespace {

// Creates each prefix of dir that ends before a slash, then dir itself, all with mode 0700, and
// accepts prefixes that already exist. For "/a/b" it makes "/a" (at 2) and then "/a/b" (at 4).
// Starting at 1 skips the empty prefix in front of the root slash.
bool MakeDirectories(const std::string& dir) {
  for (std::size_t at = 1; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back when a prefix is an ordinary file, so only this final stat shows that
  // dir really is a directory.
  struct stat info {};
  return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string XdgBaseDirectory(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + fallbackUnderHome;
}

std::string StateFilePath() {
  const std::string base = XdgBaseDirectory("XDG_STATE_HOME", "/.local/state");
  return base.empty() ? base : base + "/deskwatch/state";
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  if (path.empty()) return std::nullopt;
  // O_NONBLOCK: a FIFO put in the file's place must not hold the start-up.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  // A file longer than maxBytes is refused before any byte is read.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) <= maxBytes) {
    std::string text;
    char buffer[4096];
    bool ok = true;
    while (ok) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A read error drops what was read so far; only a clean end of file (n == 0) yields the
        // bytes.
        ok = n == 0;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
      ok = text.size() <= maxBytes;  // the file grew while read
    }
    if (ok) bytes = std::move(text);
  }
  close(fd);
  return bytes;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::size_t slash = path.rfind('/');
  // A relative path is refused, and so is one whose parent is the root itself, such as "/state"
  // (slash at 0).
  if (path.empty() || path[0] != '/' || slash == 0) return false;
  if (!MakeDirectories(path.substr(0, slash))) return false;
  // The temporary file sits in the target's own directory, so the rename stays on one file system;
  // mkstemp swaps the six X's for a unique suffix.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // fsync runs before the rename, so the new name never points at data that is not yet on disk.
  ok = ok && fchmod(fd, 0600) == 0 && fsync(fd) == 0;
  // close is evaluated ahead of ok, so the descriptor is closed even after a failed write.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  // On any failure only the temporary file is removed, and path keeps its old contents.
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool RemoveFile(const std::string& path) {
  // An empty path names no file, which counts as already gone.
  if (path.empty()) return true;
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace dw::platform
