#include "shell/front/single_instance.h"

#include "shell/win32/main_window.h"
#include "shell/win32/win32_api.h"

namespace dw::win32 {

namespace {
constexpr const wchar_t* kMutexName = L"Local\\deskwatch.single-instance";
// The running widget may still be building its window; this long is waited for it.
constexpr int kFindAttempts = 50, kFindPauseMs = 100;
}  // namespace

unsigned ComeForwardMessage() {
  static const unsigned message = RegisterWindowMessageW(L"deskwatch.come-forward");
  return message;
}

}  // namespace dw::win32

namespace dw::shell {

using namespace dw::win32;

SingleInstance::SingleInstance() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  if (mutex && GetLastError() != ERROR_ALREADY_EXISTS) {
    claim_ = mutex;
    outcome_ = Outcome::First;
    return;
  }
  if (mutex) CloseHandle(mutex);
  outcome_ = Outcome::AlreadyRunning;
  for (int i = 0; i < kFindAttempts; ++i) {
    if (HWND running = FindWindowW(kMainClass, kTitle)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(running, &pid);
      // This start came from the user and may give the foreground away to the widget.
      AllowSetForegroundWindow(pid);
      PostMessageW(running, ComeForwardMessage(), 0, 0);
      return;
    }
    Sleep(kFindPauseMs);
  }
}

SingleInstance::~SingleInstance() {
  if (claim_) CloseHandle(static_cast<HANDLE>(claim_));
}

}  // namespace dw::shell
