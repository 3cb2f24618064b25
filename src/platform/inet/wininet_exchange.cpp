#include "platform/inet/wininet_exchange.h"

// clang-format off
#include <windows.h>
#include <wininet.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/inet/redirect_target.h"

namespace dw::platform::inet {
namespace {

constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kHeaderCap = 256 * 1024;
constexpr int kMaxRedirects = 10;

// Closes a WinINet handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  void reset(HINTERNET handle) {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
    handle_ = handle;
  }
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// WinINet reports the steps of a synchronous exchange on the exchange's own thread; each
// connection attempt and each sign of life moves the watchdog's deadlines.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (context == 0) return;
  auto* progress = reinterpret_cast<ExchangeProgress*>(context);
  switch (status) {
    case INTERNET_STATUS_CONNECTING_TO_SERVER:
      progress->Connecting();
      break;
    case INTERNET_STATUS_REQUEST_SENT:
    case INTERNET_STATUS_RESPONSE_RECEIVED:
      progress->Moved();
      break;
    default:
      break;
  }
}

bool SetNumber(HINTERNET handle, DWORD option, DWORD value) {
  return InternetSetOptionA(handle, option, &value, sizeof value) != FALSE;
}

// The flags of one request: never from the cache, never into it, never a dialog; WinINet's
// own redirect following is off (Wine's has no limit: a loop would run until the watchdog
// fires, and on after it), the exchange follows them itself.
DWORD RequestFlags(bool secure, bool platformCookies) {
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                INTERNET_FLAG_NO_AUTO_REDIRECT;
  if (secure) flags |= INTERNET_FLAG_SECURE;
  if (!platformCookies) flags |= INTERNET_FLAG_NO_COOKIES;
  return flags;
}

std::string QueryText(HINTERNET request, DWORD info) {
  std::string text(256, '\0');
  for (;;) {
    DWORD length = static_cast<DWORD>(text.size());
    if (HttpQueryInfoA(request, info, text.data(), &length, nullptr)) {
      text.resize(length);
      return text;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= text.size() || length > kHeaderCap)
      return std::string();
    text.assign(length, '\0');
  }
}

// A decimal header value, or -1 when the header is missing or not a plain number.
long long QueryNumber(HINTERNET request, DWORD info) {
  const std::string text = QueryText(request, info);
  if (text.empty() || text.size() > 18) return -1;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The final response's raw head: WinINet ends it with an empty line, the layer above does not.
std::string ResponseHeaders(HINTERNET request) {
  std::string head = QueryText(request, HTTP_QUERY_RAW_HEADERS_CRLF);
  while (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0)
    head.resize(head.size() - 2);
  return head;
}

// The failure's error code is taken where it happened: closing handles may change the
// thread's last error.
bool Fail(WinExchangeResult& result, DWORD error) {
  result.error = error;
  result.body.clear();
  result.headers.clear();
  return false;
}

using Clock = std::chrono::steady_clock;

// A call that failed after as long as its time-out (Wine reports a receive time-out as an
// aborted connection, not as a time-out).
bool RanOutOfTime(Clock::time_point start, long seconds) {
  return Clock::now() - start >= std::chrono::seconds(seconds) - std::chrono::milliseconds(200);
}

struct Hop {
  Handle connection{nullptr};
  Handle http{nullptr};
  DWORD error = 0;  // when the handles are empty
  bool timedOut = false;
};

// One request of the exchange (the first, or one after a redirect) sent; its handles are
// empty when it failed.
Hop SendOne(HINTERNET session, const Target& target, const std::string& verb,
            const ExchangeRequest& request, const std::string& headerBlock, bool withBody,
            const NetSettings& settings, ExchangeProgress& progress) {
  Hop hop;
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&progress);
  hop.connection.reset(InternetConnectA(session, target.host.c_str(),
                                        static_cast<INTERNET_PORT>(target.port), nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, context));
  if (!hop.connection) {
    hop.error = GetLastError();
    return hop;
  }
  Handle http(HttpOpenRequestA(hop.connection.get(), verb.c_str(), target.path.c_str(),
                               request.http10 ? "HTTP/1.0" : "HTTP/1.1", nullptr, nullptr,
                               RequestFlags(target.secure, request.platformCookies), context));
  if (!http) {
    hop.error = GetLastError();
    return hop;
  }
  // Wine's WinINet honours time-outs only when they are set on the request itself.
  const DWORD connectMs = static_cast<DWORD>(settings.connectSeconds * 1000);
  const DWORD stallMs = static_cast<DWORD>(settings.stallSeconds * 1000);
  if (!SetNumber(http.get(), INTERNET_OPTION_CONNECT_TIMEOUT, connectMs) ||
      !SetNumber(http.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, stallMs) ||
      !SetNumber(http.get(), INTERNET_OPTION_SEND_TIMEOUT, stallMs)) {
    hop.error = GetLastError();
    return hop;
  }
  // Certificates are checked against the system's store unless the user opted out.
  if (!settings.verifyTls &&
      !SetNumber(http.get(), INTERNET_OPTION_SECURITY_FLAGS,
                 SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                     SECURITY_FLAG_IGNORE_CERT_DATE_INVALID | SECURITY_FLAG_IGNORE_WRONG_USAGE |
                     SECURITY_FLAG_IGNORE_REVOCATION)) {
    hop.error = GetLastError();
    return hop;
  }
  progress.Connecting();
  void* body = withBody ? const_cast<std::uint8_t*>(request.body.data()) : nullptr;
  const Clock::time_point start = Clock::now();
  if (!HttpSendRequestA(http.get(), headerBlock.c_str(), static_cast<DWORD>(headerBlock.size()),
                        body, withBody ? static_cast<DWORD>(request.body.size()) : 0)) {
    hop.error = GetLastError();
    hop.timedOut = RanOutOfTime(start, std::min(settings.connectSeconds, settings.stallSeconds));
    return hop;
  }
  progress.Moved();
  hop.http = std::move(http);
  return hop;
}

// The final response's body and head. A body announced beyond the cap is refused before a
// byte of it is read; one that turns out longer, or shorter than announced (a cut
// connection), fails whole.
bool ReadResponse(HINTERNET http, const std::string& verb, const NetSettings& settings,
                  ExchangeProgress& progress, WinExchangeResult& result) {
  const long long announced = QueryNumber(http, HTTP_QUERY_CONTENT_LENGTH);
  if (announced > static_cast<long long>(settings.bodyCap)) {
    result.tooLarge = true;
    return Fail(result, 0);
  }
  std::vector<std::uint8_t> chunk(kReadChunk);
  for (;;) {
    if (progress.Abandoned()) return Fail(result, 0);
    DWORD count = 0;
    const Clock::time_point start = Clock::now();
    if (!InternetReadFile(http, chunk.data(), kReadChunk, &count)) {
      const DWORD error = GetLastError();
      result.timedOut = RanOutOfTime(start, settings.stallSeconds);
      return Fail(result, error);
    }
    if (count == 0) break;
    progress.Moved();
    if (count > settings.bodyCap - result.body.size()) {
      result.tooLarge = true;
      return Fail(result, 0);
    }
    result.body.insert(result.body.end(), chunk.begin(), chunk.begin() + count);
  }
  const long long status = QueryNumber(http, HTTP_QUERY_STATUS_CODE);
  const bool bodiless =
      verb == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200);
  if (!bodiless && announced >= 0 && static_cast<long long>(result.body.size()) != announced)
    return Fail(result, ERROR_INTERNET_CONNECTION_RESET);
  result.headers = ResponseHeaders(http);
  if (result.headers.empty()) return Fail(result, ERROR_HTTP_HEADER_NOT_FOUND);
  return true;
}

}  // namespace

bool PerformWinExchange(const ExchangeRequest& request, const NetSettings& settings,
                        ExchangeProgress& progress, WinExchangeResult& result) {
  const bool viaProxy = !request.proxyList.empty();
  Handle session(InternetOpenA(
      request.agent.c_str(), viaProxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_PRECONFIG,
      viaProxy ? request.proxyList.c_str() : nullptr, viaProxy ? "" : nullptr, 0));
  if (!session) return Fail(result, GetLastError());
  InternetSetStatusCallbackA(session.get(), &OnStatus);

  Target target{request.secure, request.host, request.port, request.path};
  std::string verb = request.verb;
  std::string headerBlock = request.headerBlock;
  bool withBody = !request.body.empty();
  for (int redirects = 0;; ++redirects) {
    if (progress.Abandoned()) return Fail(result, 0);
    Hop hop =
        SendOne(session.get(), target, verb, request, headerBlock, withBody, settings, progress);
    if (!hop.http) {
      result.timedOut = hop.timedOut;
      return Fail(result, hop.error);
    }
    const int status = static_cast<int>(QueryNumber(hop.http.get(), HTTP_QUERY_STATUS_CODE));
    const bool redirect =
        status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const std::string location =
        redirect && request.followRedirects ? QueryText(hop.http.get(), HTTP_QUERY_LOCATION) : "";
    if (location.empty()) return ReadResponse(hop.http.get(), verb, settings, progress, result);
    Target next;
    if (redirects == kMaxRedirects || !ResolveRedirect(target, location, &next)) {
      result.redirects = true;
      return Fail(result, 0);
    }
    const bool sameOrigin =
        next.secure == target.secure && next.host == target.host && next.port == target.port;
    headerBlock = RedirectHeaderBlock(headerBlock, sameOrigin);
    const std::string nextVerb = RedirectVerb(status, verb);
    if (nextVerb != verb) withBody = false;
    verb = nextVerb;
    target = next;
  }
}

InetFailureInfo FailureOfExchange(const WinExchangeResult& result) {
  if (result.tooLarge) return {InetFailure::TooLarge, "the body passed the cap"};
  if (result.redirects) return {InetFailure::Other, "too many redirects, or one to nowhere"};
  std::string detail;
  if (result.error != 0) {
    detail = "WinINet error " + std::to_string(result.error);
    char words[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        GetModuleHandleA("wininet.dll"), result.error, 0, words,
                                        sizeof words, nullptr);
    std::string text(words, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    if (!text.empty()) detail += " (" + text + ")";
  }
  if (result.timedOut) return {InetFailure::TimedOut, detail};
  switch (result.error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return {InetFailure::NoNetwork, detail};
    case ERROR_INTERNET_CANNOT_CONNECT:
      return {InetFailure::CannotConnect, detail};
    case ERROR_INTERNET_TIMEOUT:
      return {InetFailure::TimedOut, detail};
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_INVALID_CERT:
      return {InetFailure::Certificate, detail};
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    // The secure channel broke off: the server closed the connection during the handshake.
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
    case ERROR_HTTP_HEADER_NOT_FOUND:
      return {InetFailure::Broken, detail};
    default:
      return {InetFailure::Other, detail};
  }
}

}  // namespace dw::platform::inet
