/*
 * Runs one HTTP(S) exchange on a fresh libcurl easy handle and turns curl's outcome into an
 * ExchangeResult. PerformExchangeQuietly checks host and port, builds the header list, URL and
 * proxy, applies the options through Options, attaches the platform cookie store when asked,
 * performs, and maps a curl error to an InetFailure with FailureOf. Sink collects the body and the
 * last response's headers under their caps, and StallWatch ends an exchange that stops moving
 * bytes. PerformExchange wraps it to log the outcome and its time when debugging.
 */
#include "platform/inet/curl_exchange.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/inet/cookie_store.h"
#include "platform/inet/curl_library.h"
#include "platform/inet/exchange_log.h"
#include "platform/inet/header_lines.h"
#include "platform/inet/proxy_list.h"

namespace dw::platform::inet {
namespace {

// Header bytes kept for the final response, 256 KiB; OnHeader aborts the exchange beyond it.
constexpr std::size_t kHeaderCap = std::size_t{256} << 10;
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxPemBytes = std::size_t{4} << 20;

struct EasyDeleter {
  void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// Filled by OnBody and OnHeader; bodyCap comes from the settings and body never grows past it.
struct Sink {
  std::size_t bodyCap = 0;
  std::vector<std::uint8_t> body;
  std::string headers;
};

// Watches the bytes moved in either direction; an exchange that moves none for the stall
// time is given up.
struct StallWatch {
  std::chrono::steady_clock::duration limit;
  std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
  curl_off_t lastBytes = 0;
};

int OnProgress(void* user, curl_off_t downTotal, curl_off_t down, curl_off_t upTotal,
               curl_off_t up) {
  (void)downTotal;
  (void)upTotal;
  auto* watch = static_cast<StallWatch*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Any change in the total restarts the clock; with a 30 s limit and no new byte for 31 s the
  // callback returns 1 and curl aborts with CURLE_ABORTED_BY_CALLBACK.
  if (down + up != watch->lastBytes) {
    watch->lastBytes = down + up;
    watch->lastMove = now;
    return 0;
  }
  return now - watch->lastMove > watch->limit ? 1 : 0;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // The subtraction cannot wrap, since body never exceeds bodyCap; returning less than n makes
  // curl fail with CURLE_WRITE_ERROR.
  if (n > sink->bodyCap - sink->body.size()) return 0;  // over the cap: abort the exchange
  sink->body.insert(sink->body.end(), data, data + n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Every status line begins another response (redirects, 1xx): only the last one counts.
  if (line.compare(0, 5, "HTTP/") == 0) {
    // The body is cleared too, so a redirect page or interim response leaves nothing behind.
    sink->headers.clear();
    sink->body.clear();
  }
  // The blank line ending each header block is not stored.
  if (line.empty()) return n;
  // The 2 counts the CR LF appended below; returning 0 aborts, which FailureOf reports as
  // TooLarge.
  if (sink->headers.size() + line.size() + 2 > kHeaderCap) return 0;
  sink->headers += line + "\r\n";
  return n;
}

// Reads at most cap bytes; a file that cannot be opened gives an empty string.
std::string ReadFileText(const std::string& path, std::size_t cap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::string text(cap, '\0');
  in.read(text.data(), static_cast<std::streamsize>(cap));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// Applies every option; false as soon as curl refuses one.
class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <typename T>
  Options& Set(CURLoption option, T value) {
    // Once an option fails, later Set calls skip curl entirely, so the first failure decides ok().
    ok_ = ok_ && Curl().easy_setopt(easy_, option, value) == CURLE_OK;
    return *this;
  }
  bool ok() const { return ok_; }

 private:
  CURL* easy_;
  bool ok_ = true;
};

// Where the trusted certificates come from. The system store is taken from its hashed
// directory, where OpenSSL reads only the issuers a chain needs, never the whole bundle file:
// parsing the bundle costs tens of milliseconds per exchange. The extra PEM file, when given,
// is the only file parsed whole; one that cannot be read adds nothing. Without a system directory
// curl's defaults stay.
void UseTrustedCertificates(Options& options, CURL* easy, const std::string& extraCaFile) {
  // The extra file counts only when it can be opened.
  const bool haveExtra = !extraCaFile.empty() && std::ifstream(extraCaFile).good();
  char* systemPath = nullptr;
  const bool haveSystemPath = Curl().easy_getinfo(easy, CURLINFO_CAPATH, &systemPath) == CURLE_OK &&
                              systemPath != nullptr && *systemPath != '\0';
  if (haveSystemPath) {
    // With a system directory, CAINFO names the extra file, or is null so that only the directory
    // is used.
    options.Set(CURLOPT_CAINFO, haveExtra ? extraCaFile.c_str() : nullptr);
    return;
  }
  if (!haveExtra) return;
  // Only a bundle file: trust it and the extra file together.
  const std::string extra = ReadFileText(extraCaFile, kMaxPemBytes);
  std::string bundle;
  char* systemBundle = nullptr;
  if (Curl().easy_getinfo(easy, CURLINFO_CAINFO, &systemBundle) == CURLE_OK &&
      systemBundle != nullptr)
    bundle = ReadFileText(systemBundle, kMaxPemBytes);
  // The newline keeps a bundle without a final newline from running into the extra file's first
  // line; CURL_BLOB_COPY makes curl keep its own copy, so trusted may go out of scope after the
  // call.
  const std::string trusted = bundle + "\n" + extra;
  curl_blob blob{const_cast<char*>(trusted.data()), trusted.size(), CURL_BLOB_COPY};
  options.Set(CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace

std::string ExchangeUrl(const ExchangeRequest& request) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = request.secure ? "https://" : "http://";
  url += request.host + ":" + std::to_string(request.port);
  for (unsigned char c : request.path) {
    // Example: path "/a b" becomes "/a%20b", and byte 0xC3 becomes "%C3" (0xC3 >> 4 is 12, "C";
    // 0xC3 & 15 is 3).
    if (c <= 0x20 || c >= 0x7f) {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

InetFailure FailureOf(CURLcode code, bool connected, long osErrno) {
  switch (code) {
    case CURLE_OK:
      return InetFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return InetFailure::NoNetwork;
    case CURLE_COULDNT_CONNECT:
      // An unreachable network or host counts as no network; any other refused connection as
      // cannot connect.
      return osErrno == ENETUNREACH || osErrno == EHOSTUNREACH ? InetFailure::NoNetwork
                                                               : InetFailure::CannotConnect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return InetFailure::Certificate;
    case CURLE_OPERATION_TIMEDOUT:
      // A time-out before the connection was made means the server was never reached.
      return connected ? InetFailure::TimedOut : InetFailure::CannotConnect;
    case CURLE_ABORTED_BY_CALLBACK:  // the stall watch gave up
      return InetFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:  // the body cap, or a header block beyond its cap
      return InetFailure::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return InetFailure::Broken;
    default:
      return InetFailure::Other;
  }
}

namespace {

ExchangeResult Failed(InetFailure reason, std::string detail) {
  ExchangeResult result;
  result.failure = {reason, std::move(detail)};
  return result;
}

ExchangeResult PerformExchangeQuietly(const ExchangeRequest& request, const NetSettings& settings) {
  if (!IsAcceptableHost(request.host) || request.port < 1 || request.port > 65535)
    return Failed(InetFailure::Other, "unacceptable host or port");
  EasyHandle easy(Curl().easy_init());
  if (!easy) return Failed(InetFailure::Other, "libcurl unavailable");
  ExchangeResult result;
  // Preset so each early return below reports a refused option or a failed header list; it is
  // cleared only on success.
  result.failure = {InetFailure::Other, "libcurl refused an option"};
  Sink sink;
  sink.bodyCap = settings.bodyCap;
  StallWatch stallWatch{std::chrono::seconds(settings.stallSeconds)};
  char errorWords[CURL_ERROR_SIZE] = {};

  const HeaderLines lines = CurlHeaderLines(request.headerBlock);
  HeaderList headerList;
  for (const std::string& line : lines.lines) {
    // On success curl returns the list head; release before reset keeps the deleter from freeing
    // the list that grown still heads, and on failure the old list stays owned and is freed.
    curl_slist* grown = Curl().slist_append(headerList.get(), line.c_str());
    if (grown == nullptr) return result;
    headerList.release();
    headerList.reset(grown);
  }

  const std::string url = ExchangeUrl(request);
  const std::string proxy = ProxyForScheme(request.proxyList, request.secure ? "https" : "http");
  Options options(easy.get());
  options.Set(CURLOPT_URL, url.c_str())
      .Set(CURLOPT_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .Set(CURLOPT_NOSIGNAL, 1L)
      .Set(CURLOPT_HTTP_VERSION,
           request.http10 ? long{CURL_HTTP_VERSION_1_0} : long{CURL_HTTP_VERSION_1_1})
      // An empty proxy keeps curl from taking one from the environment.
      .Set(CURLOPT_PROXY, proxy.c_str())
      .Set(CURLOPT_NOPROXY, "")
      .Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L)
      .Set(CURLOPT_HTTPHEADER, headerList.get())
      .Set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L)
      .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
      .Set(CURLOPT_CONNECTTIMEOUT, settings.connectSeconds)
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, &OnProgress)
      .Set(CURLOPT_XFERINFODATA, &stallWatch)
      .Set(CURLOPT_TIMEOUT, settings.totalSeconds)
      .Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.bodyCap))
      .Set(CURLOPT_SSL_VERIFYPEER, settings.verifyTls ? 1L : 0L)
      .Set(CURLOPT_SSL_VERIFYHOST, settings.verifyTls ? 2L : 0L)
      .Set(CURLOPT_WRITEFUNCTION, &OnBody)
      .Set(CURLOPT_WRITEDATA, &sink)
      .Set(CURLOPT_HEADERFUNCTION, &OnHeader)
      .Set(CURLOPT_HEADERDATA, &sink)
      .Set(CURLOPT_ERRORBUFFER, errorWords);
  // A User-Agent line in the caller's headers wins over the session agent.
  if (!lines.hasUserAgent && !request.agent.empty())
    options.Set(CURLOPT_USERAGENT, request.agent.c_str());

  // Without verification no certificate source is set.
  if (settings.verifyTls) UseTrustedCertificates(options, easy.get(), settings.extraCaFile);

  // The verb: HEAD takes no body; a body goes out with its length; everything else is a
  // plain bodiless request with the caller's verb.
  if (request.verb == "HEAD") {
    options.Set(CURLOPT_NOBODY, 1L);
  } else if (!request.body.empty() || request.verb == "POST") {
    // POSTFIELDS needs a pointer even for an empty body; kNoBody is static so it outlives the
    // perform.
    static const char kNoBody[] = "";
    options.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()))
        .Set(CURLOPT_POSTFIELDS,
             !request.body.empty() ? reinterpret_cast<const char*>(request.body.data()) : kNoBody);
    // A body with another verb, such as PUT, goes out as a POST body under the caller's verb.
    if (request.verb != "POST") options.Set(CURLOPT_CUSTOMREQUEST, request.verb.c_str());
  } else {
    options.Set(CURLOPT_HTTPGET, 1L);
    if (request.verb != "GET") options.Set(CURLOPT_CUSTOMREQUEST, request.verb.c_str());
  }

  // Attached only once every option took, so a refused option never loads the cookie file.
  if (request.platformCookies && options.ok() &&
      !AttachCookieStore(easy.get(), settings.cookieFile))
    return result;
  if (!options.ok()) return result;

  const CURLcode code = Curl().easy_perform(easy.get());
  // Saved even after a failure, since earlier responses or redirects may already have set cookies.
  if (request.platformCookies) SaveCookieStore(easy.get());
  if (code != CURLE_OK) {
    curl_off_t connectedAt = 0;
    long osErrno = 0;
    // These times are in microseconds and stay 0 until the connection, with TLS for https,
    // completed, which is what FailureOf takes as connected.
    Curl().easy_getinfo(easy.get(),
                        request.secure ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
                        &connectedAt);
    Curl().easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &osErrno);
    result.failure.reason = FailureOf(code, connectedAt > 0, osErrno);
    // curl's error buffer when it wrote one, else the numeric code.
    result.failure.detail =
        errorWords[0] != '\0' ? errorWords : "curl error " + std::to_string(code);
    return result;
  }
  result.failure = {};
  result.ok = true;
  result.body = std::move(sink.body);
  result.headers = std::move(sink.headers);
  return result;
}

}  // namespace

ExchangeResult PerformExchange(const ExchangeRequest& request, const NetSettings& settings) {
  // The time covers the whole exchange, header building and option setup included.
  const auto started = std::chrono::steady_clock::now();
  ExchangeResult result = PerformExchangeQuietly(request, settings);
  if (settings.debug) LogExchange(request, result, std::chrono::steady_clock::now() - started);
  return result;
}

}  // namespace dw::platform::inet
