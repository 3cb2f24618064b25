/*
 * Implements the inet handle calls over one map of numbered handles, each holding a session, a
 * connection or a request. Open, Connect and OpenRequest record what they are given, and each
 * copies its parent by value, so closing a parent leaves its children usable. SendRequest builds
 * one ExchangeRequest and hands it to the backend's Perform. ReadFile and QueryInfo then serve the
 * stored body and header block.
 */
#include "platform/inet/handle_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dw::platform::inet {
namespace {

// Each SendRequest that finds its request overwrites this, whether it succeeds or fails.
thread_local InetFailureInfo t_lastFailure;

}  // namespace

// Handles count up from 1 and a closed number is not handed out again, so 0 stays free to mean
// failure.
InetHandle HandleTable::Add(HandleObject object) {
  const InetHandle handle = ++lastHandle_;
  handles_.emplace(handle, std::move(object));
  return handle;
}

template <typename T>
T* HandleTable::Find(InetHandle handle) {
  const auto found = handles_.find(handle);
  // get_if yields null for a handle of another kind. A connection handle passed where a request is
  // expected therefore fails like an unknown handle.
  return found == handles_.end() ? nullptr : std::get_if<T>(&found->second);
}

InetHandle HandleTable::Open(const char* agent, int accessType, const char* proxy, const char*,
                             std::uint32_t) {
  Session session;
  session.agent = agent != nullptr ? agent : "";
  // The proxy type needs a non-empty proxy list. Any type other than proxy or direct fails with 0,
  // and the bypass list and flags are not used.
  if (accessType == kInetOpenTypeProxy) {
    if (proxy == nullptr || *proxy == '\0') return 0;
    session.proxyList = proxy;
  } else if (accessType != kInetOpenTypeDirect) {
    return 0;
  }
  return Add(std::move(session));
}

InetHandle HandleTable::Connect(InetHandle sessionHandle, const char* host, int port, const char*,
                                const char*, int service, std::uint32_t, std::uintptr_t) {
  const auto* session = Find<Session>(sessionHandle);
  // The session is copied into the connection, and a port outside 1..65535 is refused.
  if (session == nullptr || service != kInetServiceHttp || host == nullptr ||
      !IsAcceptableHost(host) || port < 1 || port > 65535)
    return 0;
  return Add(Connection{*session, host, port});
}

InetHandle HandleTable::OpenRequest(InetHandle connectionHandle, const char* verb,
                                    const char* objectName, const char* version, const char*,
                                    const char* const*, std::uint32_t flags, std::uintptr_t) {
  const auto* connection = Find<Connection>(connectionHandle);
  if (connection == nullptr) return 0;
  Request request;
  request.connection = *connection;
  request.verb = verb != nullptr && *verb != '\0' ? verb : "GET";
  request.path = objectName != nullptr && *objectName != '\0' ? objectName : "/";
  // "index.html" becomes "/index.html"; a null or empty name becomes "/".
  if (request.path[0] != '/') request.path = "/" + request.path;
  // Only the exact text "HTTP/1.0" selects HTTP/1.0; null or anything else leaves it off.
  request.http10 = version != nullptr && std::strcmp(version, "HTTP/1.0") == 0;
  request.flags = flags;
  return Add(std::move(request));
}

bool HandleTable::SetOption(InetHandle handle, int option, const void* buffer,
                            std::uint32_t length) {
  auto* request = Find<Request>(handle);
  // Only the security-flags option on a request handle is accepted, with exactly four bytes.
  // memcpy reads them without assuming the buffer's alignment.
  if (request == nullptr || option != kInetOptionSecurityFlags || buffer == nullptr ||
      length != sizeof(std::uint32_t))
    return false;
  std::memcpy(&request->securityFlags, buffer, sizeof(std::uint32_t));
  return true;
}

bool HandleTable::SendRequest(InetHandle handle, const char* headers, std::uint32_t headersLength,
                              const void* body, std::uint32_t bodyLength) {
  auto* request = Find<Request>(handle);
  // A request that has been answered cannot be sent again. After a failed send, answered stays
  // false and the request may be sent once more.
  if (request == nullptr || request->answered) {
    t_lastFailure = {InetFailure::Other, "no request to send"};
    return false;
  }
  const Connection& connection = request->connection;
  ExchangeRequest exchange;
  exchange.secure = (request->flags & kInetFlagSecure) != 0;
  exchange.host = connection.host;
  exchange.port = connection.port;
  exchange.path = request->path;
  exchange.verb = request->verb;
  exchange.http10 = request->http10;
  exchange.agent = connection.session.agent;
  exchange.proxyList = connection.session.proxyList;
  // The header block is taken by its given length, not up to a terminator.
  if (headers != nullptr) exchange.headerBlock.assign(headers, headersLength);
  if (body != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(body);
    exchange.body.assign(bytes, bytes + bodyLength);
  }
  // Redirects and platform cookies are on unless the matching "no" flag is set.
  exchange.followRedirects = (request->flags & kInetFlagNoAutoRedirect) == 0;
  exchange.platformCookies = (request->flags & kInetFlagNoCookies) == 0;
  ExchangeResult result = Perform(exchange);
  t_lastFailure = std::move(result.failure);
  if (!result.ok) return false;
  request->answered = true;
  request->body = std::move(result.body);
  request->headers = std::move(result.headers);
  return true;
}

bool HandleTable::ReadFile(InetHandle handle, void* buffer, std::uint32_t size,
                           std::uint32_t* bytesRead) {
  if (bytesRead == nullptr) return false;
  *bytesRead = 0;
  auto* request = Find<Request>(handle);
  if (request == nullptr || !request->answered || buffer == nullptr) return false;
  // Each read copies up to size bytes from readPosition. At the end it still succeeds, with 0
  // bytes: a 10-byte body read 4 at a time gives 4, 4, 2, then 0.
  const std::size_t count =
      std::min<std::size_t>(size, request->body.size() - request->readPosition);
  if (count > 0) std::memcpy(buffer, request->body.data() + request->readPosition, count);
  request->readPosition += count;
  *bytesRead = static_cast<std::uint32_t>(count);
  return true;
}

bool HandleTable::QueryInfo(InetHandle handle, int infoLevel, char* buffer, std::uint32_t* length,
                            std::uint32_t*) {
  const auto* request = Find<Request>(handle);
  if (request == nullptr || !request->answered || infoLevel != kInetQueryRawHeadersCrlf ||
      length == nullptr)
    return false;
  // needed counts the terminator. With a 20-byte block and *length 10, the call fails and sets
  // *length to 21. With 21, it copies 21 bytes and sets *length to 20.
  const std::size_t needed = request->headers.size() + 1;
  if (buffer == nullptr || needed > *length) {
    *length = static_cast<std::uint32_t>(std::min<std::size_t>(needed, UINT32_MAX));
    return false;
  }
  std::memcpy(buffer, request->headers.c_str(), needed);
  *length = static_cast<std::uint32_t>(needed - 1);
  return true;
}

bool HandleTable::CloseHandle(InetHandle handle) {
  // Any kind of handle may be closed; children keep their own copies.
  return handles_.erase(handle) == 1;
}

InetFailureInfo HandleTable::LastFailure() const {
  return t_lastFailure;
}

}  // namespace dw::platform::inet
