#include "shell/win32/network_watch.h"

#include <iphlpapi.h>
#include <winsock2.h>

namespace dw::win32 {

namespace {
// A burst of changes (an address going and the new one coming) is told once or twice, and a
// notification that completes at once again and again cannot keep the thread busy.
constexpr DWORD kQuietMs = 250;
}  // namespace

NetworkWatch::NetworkWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  notified_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_ && notified_) thread_ = std::thread([this] { Watch(); });
}

NetworkWatch::~NetworkWatch() {
  if (stop_) SetEvent(stop_);
  if (thread_.joinable()) thread_.join();
  if (notified_) CloseHandle(notified_);
  if (stop_) CloseHandle(stop_);
}

void NetworkWatch::Watch() {
  const HANDLE events[2] = {stop_, notified_};
  for (;;) {
    OVERLAPPED pending{};
    pending.hEvent = notified_;
    ResetEvent(notified_);
    HANDLE handle = nullptr;  // the system's, never closed by us
    // Wine answers "pending" and never completes: the thread then only waits to be stopped.
    if (NotifyAddrChange(&handle, &pending) != ERROR_IO_PENDING) return;
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
      // The system writes its answer into `pending` when the cancelled request ends: wait
      // for that before it goes (Wine's notification cancels nothing and writes nothing).
      if (CancelIPChangeNotify(&pending)) WaitForSingleObject(notified_, 1000);
      return;
    }
    changed_();
    if (WaitForSingleObject(stop_, kQuietMs) == WAIT_OBJECT_0) return;
  }
}

}  // namespace dw::win32
