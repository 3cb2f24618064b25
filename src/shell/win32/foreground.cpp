#include "shell/win32/foreground.h"

#include <shellapi.h>

namespace dw::win32 {

namespace {

// The desktop's own windows: the wallpaper behind the icons and the taskbars.
bool IsDesktopShell(HWND window) {
  wchar_t cls[32] = {};
  if (!GetClassNameW(window, cls, 32)) return false;
  for (const wchar_t* name : {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
    if (lstrcmpiW(cls, name) == 0) return true;
  return false;
}

}  // namespace

// A system without that word (Wine: always "accepts notifications") leaves it to the
// rectangle.
bool SystemSaysFullscreen() {
  QUERY_USER_NOTIFICATION_STATE state{};
  if (FAILED(SHQueryUserNotificationState(&state))) return false;
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
         state == QUNS_PRESENTATION_MODE;
}

std::optional<Foreground> OtherProgramInFront() {
  HWND window = GetForegroundWindow();
  if (!window) return std::nullopt;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() || IsDesktopShell(window)) return std::nullopt;
  if (!IsWindowVisible(window) || IsIconic(window)) return std::nullopt;
  // A maximised window with a caption covers its monitor with its invisible borders when the
  // taskbar hides itself; it is an ordinary window all the same.
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  if (IsZoomed(window) && (style & WS_CAPTION) == WS_CAPTION) return std::nullopt;
  RECT r{};
  if (!GetWindowRect(window, &r)) return std::nullopt;
  Foreground f;
  f.window = window;
  f.active.area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return f;
}

}  // namespace dw::win32
