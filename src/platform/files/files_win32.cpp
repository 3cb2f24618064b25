// The file services on Windows: wide-character paths, a temporary file and MoveFileEx for the
// atomic replace. Paths are UTF-8 in the program.
#ifndef UNICODE
#define UNICODE
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The system names a call of its own ReplaceFile; the service keeps its name.
#undef ReplaceFile

#include <string>

#include "platform/files.h"

namespace dw::platform {

namespace {

// Converts a UTF-8 path to UTF-16 for the wide system calls. When the conversion fails (n <= 0),
// the result is empty.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The reverse of Wide; it is also empty when the conversion fails.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

// Only the drive-letter form counts as absolute, "C:\" or "C:/", so a UNC path such as
// "\\server\share" is refused.
bool IsAbsolute(const std::wstring& path) {
  return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

// Starting at 3 skips the drive root. For "C:\a\b" it creates "C:\a" (at 4) and then "C:\a\b" (at
// 6, the end); directories that already exist are accepted.
bool MakeDirectories(const std::wstring& dir) {
  for (std::size_t at = 3; at <= dir.size(); ++at) {
    if (at != dir.size() && dir[at] != L'\\' && dir[at] != L'/') continue;
    const std::wstring part = dir.substr(0, at);
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  // As on Linux, the last check matters because a prefix that exists as a file also gives
  // ERROR_ALREADY_EXISTS.
  const DWORD attributes = GetFileAttributesW(dir.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string StateFilePath() {
  // %APPDATA%: the user's roaming settings, where Windows programs keep theirs.
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH * 2);
  // The call returns 0 when APPDATA is unset; when the value does not fit, it returns the size it
  // needs, which is at least the buffer size.
  if (n == 0 || n >= MAX_PATH * 2) return {};
  const std::wstring base(buffer, n);
  if (!IsAbsolute(base)) return {};
  return Utf8(base) + "\\deskwatch\\state";
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
  if (path.empty()) return std::nullopt;
  // Sharing read and delete access lets other handles read the file, or delete and rename it,
  // while it is open here.
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> bytes;
  LARGE_INTEGER size{};
  // FILE_TYPE_DISK shuts out pipes and character devices, the counterpart of S_ISREG on Linux.
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= maxBytes) {
    std::string text;
    char buffer[4096];
    bool ok = true;
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        ok = false;
        break;
      }
      // A successful read of zero bytes is the end of the file.
      if (got == 0) break;
      text.append(buffer, got);
      if (text.size() > maxBytes) {  // the file grew while read
        ok = false;
        break;
      }
    }
    if (ok) bytes = std::move(text);
  }
  CloseHandle(file);
  return bytes;
}

bool ReplaceFile(const std::string& path, const std::string& bytes) {
  const std::wstring target = Wide(path);
  const std::size_t slash = target.find_last_of(L"\\/");
  // slash < 3 would leave the drive root or less as the parent; for "C:\state" the slash is at 2,
  // so the path is refused.
  if (!IsAbsolute(target) || slash == std::wstring::npos || slash < 3) return false;
  if (!MakeDirectories(target.substr(0, slash))) return false;
  // The process id keeps two running copies from writing the same temporary file. CREATE_ALWAYS
  // truncates a file left over from an earlier run, and share mode 0 keeps others out while it is
  // written.
  const std::wstring temp = target + L".new" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD wrote = 0;
    ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote,
                   nullptr) &&
         wrote > 0;
    done += wrote;
  }
  // The flush and the close run even after a failed write, because they are evaluated ahead of ok.
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been flushed to disk.
  ok = ok && MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // On any failure only the temporary file is deleted, and the target keeps its old contents.
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

bool RemoveFile(const std::string& path) {
  if (path.empty()) return true;
  // ERROR_PATH_NOT_FOUND means the directory is missing, so the file is absent as well and the
  // removal counts as done.
  return DeleteFileW(Wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

}  // namespace dw::platform
