// The inet handles on WinINet. Session, connection and request only record what they are
// given; at send time the whole exchange runs on a thread of its own under a watchdog (a
// TLS handshake that never ends blocks WinINet whatever its time-outs, and no handle closed
// from outside releases it), and read and query hand out what it brought back.
#include "platform/inet/wininet_inet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/inet/net_settings.h"
#include "platform/inet/watched_exchange.h"
#include "platform/inet/wininet_exchange.h"

namespace dw::platform {
namespace {

struct Session {
  std::string agent;
  std::string proxyList;
};

struct Connection {
  Session session;
  std::string host;
  int port = 0;
};

struct Request {
  Connection connection;
  std::string verb;
  std::string path;
  std::string version;
  std::uint32_t flags = 0;
  // Recorded, not applied: certificates are verified unless the environment says not to.
  std::uint32_t securityFlags = 0;
  bool answered = false;
  std::vector<std::uint8_t> body;
  std::size_t readPosition = 0;
  std::string headers;
};

using HandleObject = std::variant<Session, Connection, Request>;

// Host names the layer connects to: letters, digits, ".", "-" and "_" (no user part, no
// port, no path that WinINet might read into it).
bool IsPlainHostName(const char* host) {
  if (host == nullptr || *host == '\0') return false;
  for (const char* c = host; *c != '\0'; ++c) {
    const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                    (*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == '_';
    if (!ok) return false;
  }
  return true;
}

// Like the system's last-error value: each thread sees the failure of its own last send.
thread_local InetFailureInfo t_lastFailure;

InetFailureInfo FailureOf(inet::WatchOutcome outcome, const inet::WinExchangeResult& result) {
  switch (outcome) {
    case inet::WatchOutcome::Completed:
      return {InetFailure::None, std::string()};
    case inet::WatchOutcome::Failed:
      return inet::FailureOfExchange(result);
    case inet::WatchOutcome::ConnectLimit:
      return {InetFailure::CannotConnect, "no connection within the connect time-out"};
    case inet::WatchOutcome::StallLimit:
      return {InetFailure::TimedOut, "the answer stalled"};
    case inet::WatchOutcome::TotalLimit:
      return {InetFailure::TimedOut, "the whole exchange took too long"};
    case inet::WatchOutcome::Aborted:
      return {InetFailure::Abandoned, std::string()};
    case inet::WatchOutcome::TooManyHanging:
      return {InetFailure::Other, "too many earlier exchanges still hang"};
  }
  return {InetFailure::Other, std::string()};
}

const char* FailureName(InetFailure failure) {
  switch (failure) {
    case InetFailure::None:
      return "none";
    case InetFailure::NoNetwork:
      return "no network";
    case InetFailure::CannotConnect:
      return "cannot connect";
    case InetFailure::Certificate:
      return "certificate not trusted";
    case InetFailure::TimedOut:
      return "timed out";
    case InetFailure::Broken:
      return "connection broken";
    case InetFailure::TooLarge:
      return "too large";
    case InetFailure::Abandoned:
      return "abandoned";
    case InetFailure::Other:
      break;
  }
  return "failed";
}

// DESKWATCH_DEBUG=1: one line per exchange on stderr, as the other backend writes it.
void LogExchange(const inet::WinExchangeRequest& request, const std::string& headers,
                 std::size_t bodySize, const InetFailureInfo& failure,
                 std::chrono::steady_clock::duration took) {
  const char* debug = std::getenv("DESKWATCH_DEBUG");
  if (debug == nullptr || std::strcmp(debug, "1") != 0) return;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  std::string path = request.path.substr(0, 200);
  for (char& c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  std::string outcome;
  if (failure.reason == InetFailure::None) {
    const std::string status = headers.substr(0, headers.find("\r\n"));
    const auto space = status.find(' ');
    outcome = space == std::string::npos ? "?" : status.substr(space + 1, 3);
  } else {
    outcome = std::string("failed (") + FailureName(failure.reason);
    if (!failure.detail.empty()) outcome += ": " + failure.detail;
    outcome += ")";
  }
  std::fprintf(stderr, "deskwatch: %s %s:%d%s -> %s, %zu bytes, %lld ms\n", request.verb.c_str(),
               request.host.c_str(), request.port, path.c_str(), outcome.c_str(), bodySize, ms);
}

class WinInet final : public Inet {
 public:
  WinInet() = default;
  WinInet(const WinInet&) = delete;
  WinInet& operator=(const WinInet&) = delete;

  InetHandle Open(const char* agent, int accessType, const char* proxy, const char*,
                  std::uint32_t) override {
    Session session;
    session.agent = agent != nullptr ? agent : "";
    if (accessType == kInetOpenTypeProxy) {
      if (proxy == nullptr || *proxy == '\0') return 0;
      session.proxyList = proxy;
    } else if (accessType != kInetOpenTypeDirect) {
      return 0;
    }
    return Add(std::move(session));
  }

  InetHandle Connect(InetHandle sessionHandle, const char* host, int port, const char*, const char*,
                     int service, std::uint32_t, std::uintptr_t) override {
    const auto* session = Find<Session>(sessionHandle);
    if (session == nullptr || service != kInetServiceHttp || !IsPlainHostName(host) || port < 1 ||
        port > 65535)
      return 0;
    return Add(Connection{*session, host, port});
  }

  InetHandle OpenRequest(InetHandle connectionHandle, const char* verb, const char* objectName,
                         const char* version, const char*, const char* const*, std::uint32_t flags,
                         std::uintptr_t) override {
    const auto* connection = Find<Connection>(connectionHandle);
    if (connection == nullptr) return 0;
    Request request;
    request.connection = *connection;
    request.verb = verb != nullptr && *verb != '\0' ? verb : "GET";
    request.path = objectName != nullptr && *objectName != '\0' ? objectName : "/";
    if (request.path[0] != '/') request.path = "/" + request.path;
    request.version =
        version != nullptr && std::strcmp(version, "HTTP/1.0") == 0 ? "HTTP/1.0" : "HTTP/1.1";
    request.flags = flags;
    return Add(std::move(request));
  }

  bool SetOption(InetHandle handle, int option, const void* buffer, std::uint32_t length) override {
    auto* request = Find<Request>(handle);
    if (request == nullptr || option != kInetOptionSecurityFlags || buffer == nullptr ||
        length != sizeof(std::uint32_t))
      return false;
    std::memcpy(&request->securityFlags, buffer, sizeof(std::uint32_t));
    return true;
  }

  bool SendRequest(InetHandle handle, const char* headers, std::uint32_t headersLength,
                   const void* body, std::uint32_t bodyLength) override {
    auto* request = Find<Request>(handle);
    if (request == nullptr || request->answered) {
      t_lastFailure = {InetFailure::Other, "no request to send"};
      return false;
    }
    const Connection& connection = request->connection;
    // The exchange gets copies of everything: it may outlive this call.
    auto exchange = std::make_shared<inet::WinExchangeRequest>();
    exchange->secure = (request->flags & kInetFlagSecure) != 0;
    exchange->host = connection.host;
    exchange->port = connection.port;
    exchange->path = request->path;
    exchange->verb = request->verb;
    exchange->version = request->version;
    exchange->agent = connection.session.agent;
    exchange->proxyList = connection.session.proxyList;
    if (headers != nullptr) exchange->headerBlock.assign(headers, headersLength);
    if (body != nullptr) {
      const auto* bytes = static_cast<const std::uint8_t*>(body);
      exchange->body.assign(bytes, bytes + bodyLength);
    }
    exchange->followRedirects = (request->flags & kInetFlagNoAutoRedirect) == 0;
    exchange->platformCookies = (request->flags & kInetFlagNoCookies) == 0;

    const inet::NetSettings settings = inet::ReadNetSettings();
    auto result = std::make_shared<inet::WinExchangeResult>();
    const inet::WatchLimits limits{std::chrono::seconds(settings.connectSeconds),
                                   std::chrono::seconds(settings.stallSeconds),
                                   std::chrono::seconds(settings.totalSeconds)};
    const auto start = std::chrono::steady_clock::now();
    const inet::WatchOutcome outcome = inet::RunWatched(
        limits, abort_, [exchange, settings, result](inet::ExchangeProgress& progress) {
          return inet::PerformWinExchange(*exchange, settings, progress, *result);
        });
    // The result is the job's until the job has ended: read only after a completed or failed
    // run, never after the watchdog gave up on it.
    const bool ended =
        outcome == inet::WatchOutcome::Completed || outcome == inet::WatchOutcome::Failed;
    t_lastFailure = FailureOf(outcome, ended ? *result : inet::WinExchangeResult());
    const bool answered = outcome == inet::WatchOutcome::Completed;
    LogExchange(*exchange, answered ? result->headers : std::string(),
                answered ? result->body.size() : 0, t_lastFailure,
                std::chrono::steady_clock::now() - start);
    if (outcome != inet::WatchOutcome::Completed) return false;
    request->answered = true;
    request->body = std::move(result->body);
    request->headers = std::move(result->headers);
    return true;
  }

  bool ReadFile(InetHandle handle, void* buffer, std::uint32_t size,
                std::uint32_t* bytesRead) override {
    if (bytesRead == nullptr) return false;
    *bytesRead = 0;
    auto* request = Find<Request>(handle);
    if (request == nullptr || !request->answered || buffer == nullptr) return false;
    const std::size_t count =
        std::min<std::size_t>(size, request->body.size() - request->readPosition);
    if (count > 0) std::memcpy(buffer, request->body.data() + request->readPosition, count);
    request->readPosition += count;
    *bytesRead = static_cast<std::uint32_t>(count);
    return true;
  }

  bool QueryInfo(InetHandle handle, int infoLevel, char* buffer, std::uint32_t* length,
                 std::uint32_t*) override {
    const auto* request = Find<Request>(handle);
    if (request == nullptr || !request->answered || infoLevel != kInetQueryRawHeadersCrlf ||
        length == nullptr)
      return false;
    const std::size_t needed = request->headers.size() + 1;
    if (buffer == nullptr || needed > *length) {
      *length = static_cast<std::uint32_t>(std::min<std::size_t>(needed, UINT32_MAX));
      return false;
    }
    std::memcpy(buffer, request->headers.c_str(), needed);
    *length = static_cast<std::uint32_t>(needed - 1);
    return true;
  }

  bool CloseHandle(InetHandle handle) override { return handles_.erase(handle) == 1; }

  InetFailureInfo LastFailure() const override { return t_lastFailure; }
  void Abandon() override { abort_.Abort(); }

 private:
  InetHandle Add(HandleObject object) {
    const InetHandle handle = ++lastHandle_;
    handles_.emplace(handle, std::move(object));
    return handle;
  }

  template <typename T>
  T* Find(InetHandle handle) {
    const auto found = handles_.find(handle);
    return found == handles_.end() ? nullptr : std::get_if<T>(&found->second);
  }

  inet::WatchAbort abort_;
  std::map<InetHandle, HandleObject> handles_;
  InetHandle lastHandle_ = 0;
};

}  // namespace

std::unique_ptr<Inet> MakeWinInet() {
  return std::make_unique<WinInet>();
}

}  // namespace dw::platform
