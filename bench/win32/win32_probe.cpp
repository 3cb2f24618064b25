// Reads or sets one thing of another program's top-level window, found by its class, the way
// a Windows tool would, and prints one line:
//   win32_probe memory CLASS     working set and its peak, in KiB
//   win32_probe minimize CLASS | restore CLASS | close CLASS
// Exit code 1 when no such window is found.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// (after windows.h, whose types it uses)
#include <psapi.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: win32_probe memory|minimize|restore|close CLASS\n", stderr);
    return 2;
  }
  HWND window = FindWindowW(argv[2], nullptr);
  if (!window) {
    std::puts("none");
    return 1;
  }
  if (std::wcscmp(argv[1], L"close") == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    std::puts("ok");
    return 0;
  }
  if (std::wcscmp(argv[1], L"minimize") == 0 || std::wcscmp(argv[1], L"restore") == 0) {
    const WPARAM command = std::wcscmp(argv[1], L"minimize") == 0 ? SC_MINIMIZE : SC_RESTORE;
    PostMessageW(window, WM_SYSCOMMAND, command, 0);
    std::puts("ok");
    return 0;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!process || !GetProcessMemoryInfo(process, &counters, sizeof counters)) {
    std::puts("none");
    return 1;
  }
  CloseHandle(process);
  std::printf("%llu %llu\n", static_cast<unsigned long long>(counters.WorkingSetSize / 1024),
              static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024));
  return 0;
}
