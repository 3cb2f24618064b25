// The system's look on Linux: the freedesktop settings portal's color-scheme, asked over the
// session bus by a small client of our own (no D-Bus library: the program loads none at start,
// and the watch needs four messages of the protocol), on a thread of its own that then waits
// for SettingChanged. Without a session bus or a portal it says nothing and the face stays
// light.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/system_look.h"
#include "platform/system_look/dbus_wire.h"

namespace dw::platform {

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSettings[] = "org.freedesktop.portal.Settings";
constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kColorScheme[] = "color-scheme";
constexpr std::uint32_t kHello = 1, kAddMatch = 2, kReadOne = 3, kRead = 4;

std::optional<dbus::BusAddress> SessionBus() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
    return dbus::ParseBusAddress(address);
  // Where systemd's user session puts the bus when the variable was not passed on.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    std::string path = std::string(runtime) + "/bus";
    if (path.size() < 108 && access(path.c_str(), F_OK) == 0) return dbus::BusAddress{path, false};
  }
  return std::nullopt;
}

class PortalWatch final : public SystemLookWatch {
 public:
  explicit PortalWatch(std::function<void(bool)> heard)
      : heard_(std::move(heard)), thread_([this] { Run(); }) {}

  ~PortalWatch() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // A read or write in progress returns at once; the thread then ends.
      if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    }
    thread_.join();
  }

 private:
  void Run() {
    const auto address = SessionBus();
    if (!address) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        close(fd);
        return;
      }
      fd_ = fd;
    }
    Talk(*address);
    std::lock_guard lock(mutex_);
    close(fd_);
    fd_ = -1;
  }

  void Talk(const dbus::BusAddress& address) {
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::size_t at = address.abstract ? 1 : 0;  // an abstract name starts with a nul
    std::memcpy(to.sun_path + at, address.path.data(), address.path.size());
    const socklen_t length = static_cast<socklen_t>(
        offsetof(sockaddr_un, sun_path) + at + address.path.size() + (address.abstract ? 0 : 1));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), length) != 0) return;
    // SASL EXTERNAL: the server knows us by the socket's credentials; our uid in hex digits.
    char uid[16];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    std::string auth("\0AUTH EXTERNAL ", 15);
    for (const char* c = uid; *c; ++c) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
      auth += hex;
    }
    auth += "\r\n";
    if (!Send(auth)) return;
    std::string line;
    if (!ReadLine(line) || !line.starts_with("OK ")) return;
    if (!Send("BEGIN\r\n")) return;
    using dbus::MethodCall;
    const char* bus = "org.freedesktop.DBus";
    const char* busPath = "/org/freedesktop/DBus";
    const std::string match = std::string("type='signal',interface='") + kSettings +
                              "',member='SettingChanged',path='" + kPortalPath + "',arg0='" +
                              kAppearance + "',arg1='" + kColorScheme + "'";
    if (!Send(MethodCall(kHello, bus, busPath, bus, "Hello")) ||
        !Send(MethodCall(kAddMatch, bus, busPath, bus, "AddMatch", {match})) ||
        !Send(MethodCall(kReadOne, kPortal, kPortalPath, kSettings, "ReadOne",
                         {kAppearance, kColorScheme})))
      return;
    std::optional<std::uint32_t> last;
    auto tell = [&](std::optional<std::uint32_t> scheme) {
      if (!scheme) return;
      const bool dark = dbus::PrefersDark(*scheme);
      if (last && dbus::PrefersDark(*last) == dark) return;
      last = scheme;
      heard_(dark);
    };
    while (auto message = ReadMessage()) {
      if (message->replySerial == kReadOne || message->replySerial == kRead) {
        if (message->type == dbus::MessageType::Error && message->replySerial == kReadOne) {
          // A portal older than ReadOne has only Read.
          if (!Send(MethodCall(kRead, kPortal, kPortalPath, kSettings, "Read",
                               {kAppearance, kColorScheme})))
            return;
          continue;
        }
        tell(dbus::ColorSchemeOfReply(*message));
      } else if (message->type == dbus::MessageType::Signal) {
        tell(dbus::ColorSchemeOfSignal(*message));
      }
    }
  }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }
  bool Send(const std::vector<std::uint8_t>& bytes) {
    return Send(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // More bytes into the buffer; false at the end of the connection or on an error.
  bool Fill() {
    char chunk[4096];
    for (;;) {
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      buffer_.insert(buffer_.end(), chunk, chunk + got);
      return true;
    }
  }

  // The authentication's answer: one line, short.
  bool ReadLine(std::string& line) {
    for (;;) {
      const std::string_view seen(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
      if (const std::size_t end = seen.find("\r\n"); end != std::string_view::npos) {
        line.assign(seen.substr(0, end));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(end + 2));
        return true;
      }
      if (buffer_.size() > 512 || !Fill()) return false;
    }
  }

  std::optional<dbus::Message> ReadMessage() {
    for (;;) {
      const auto size = dbus::MessageSize(buffer_);
      if (size && *size == 0) return std::nullopt;  // not D-Bus, or too long to keep
      if (size && buffer_.size() >= *size) {
        auto message = dbus::ParseMessage(std::span(buffer_).first(*size));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*size));
        if (!message) return std::nullopt;  // the stream cannot be trusted past a bad one
        return message;
      }
      if (!Fill()) return std::nullopt;
    }
  }

  std::function<void(bool)> heard_;
  std::mutex mutex_;
  int fd_ = -1;
  bool stopping_ = false;
  std::vector<std::uint8_t> buffer_;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace

std::unique_ptr<SystemLookWatch> WatchSystemLook(std::function<void(bool prefersDark)> heard) {
  return std::make_unique<PortalWatch>(std::move(heard));
}

}  // namespace dw::platform
