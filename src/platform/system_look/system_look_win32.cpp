// The system's look on Windows: the current user's AppsUseLightTheme (0: apps are dark), read
// on a thread of its own and read again whenever the registry says the key changed. Where the
// key is not there yet (a fresh profile, an older Windows), its parent is watched for it to
// come; until then nothing is said and the face stays light.
#include <windows.h>

#include <optional>
#include <thread>

#include "platform/system_look.h"

namespace dw::platform {

namespace {

constexpr wchar_t kPersonalize[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kParent[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t kValue[] = L"AppsUseLightTheme";

std::optional<bool> ReadPrefersDark(HKEY key) {
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return std::nullopt;
  return value == 0;
}

class RegistryWatch final : public SystemLookWatch {
 public:
  explicit RegistryWatch(std::function<void(bool)> heard)
      : heard_(std::move(heard)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        changed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        thread_([this] { Run(); }) {}

  ~RegistryWatch() override {
    if (stop_) SetEvent(stop_);
    thread_.join();
    if (stop_) CloseHandle(stop_);
    if (changed_) CloseHandle(changed_);
  }

 private:
  void Run() {
    if (!stop_ || !changed_) return;
    std::optional<bool> last;
    for (;;) {
      HKEY key = nullptr;
      bool own = RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, KEY_READ, &key) == ERROR_SUCCESS;
      // Without the key: its parent, whose subtree tells when it is made.
      if (!own && RegOpenKeyExW(HKEY_CURRENT_USER, kParent, 0, KEY_NOTIFY, &key) != ERROR_SUCCESS)
        return;
      const LONG armed = RegNotifyChangeKeyValue(
          key, own ? FALSE : TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed_,
          TRUE);
      if (own) {
        const std::optional<bool> dark = ReadPrefersDark(key);
        if (dark && dark != last) {
          last = dark;
          heard_(*dark);
        }
      }
      if (armed != ERROR_SUCCESS) {
        RegCloseKey(key);
        return;
      }
      HANDLE events[] = {stop_, changed_};
      const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      RegCloseKey(key);
      if (woke != WAIT_OBJECT_0 + 1) return;  // asked to stop, or the wait failed
    }
  }

  std::function<void(bool)> heard_;
  HANDLE stop_;
  HANDLE changed_;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace

std::unique_ptr<SystemLookWatch> WatchSystemLook(std::function<void(bool prefersDark)> heard) {
  return std::make_unique<RegistryWatch>(std::move(heard));
}

}  // namespace dw::platform
