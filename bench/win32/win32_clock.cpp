// A plain Win32 clock, the widget's peer in the benchmarks: one window with one label, and
// a one-second timer that sets the label to the local time (the system repaints it).
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cwchar>

namespace {

// This is the timer id given to SetTimer. Each WM_TIMER from that timer arrives at WindowProc.
constexpr UINT_PTR kTick = 1;
// This is set once in WM_CREATE, before the first ShowTime call, which writes into it.
HWND g_label = nullptr;

void ShowTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // "HH:MM:SS" needs 8 characters plus the terminator. Sixteen leaves room, and swprintf never
  // writes past 16 including the NUL.
  wchar_t text[16];
  std::swprintf(text, 16, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  SetWindowTextW(g_label, text);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      g_label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 20, 180,
                                24, hwnd, nullptr, nullptr, nullptr);
      SendMessageW(g_label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                   FALSE);
      ShowTime();
      // With no callback, SetTimer posts WM_TIMER to this window about every 1000 ms. The system
      // repaints the static label after SetWindowTextW.
      SetTimer(hwnd, kTick, 1000, nullptr);
      return 0;
    case WM_TIMER:
      ShowTime();
      return 0;
    case WM_DESTROY:
      // PostQuitMessage makes GetMessageW return 0, which ends the loop in wWinMain and so the
      // program.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"win32_clock";
  RegisterClassW(&wc);
  HWND window =
      CreateWindowExW(0, L"win32_clock", L"win32_clock", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 220, 100, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG msg;
  // Testing for > 0 ends the loop both on WM_QUIT (0) and on a GetMessageW failure (-1).
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
