/*
 * Shared HttpRequest cases, each a function run on an ExchangeBench that supplies a platform::Inet
 * backend, local servers and a log of the requests the server received. They check what goes over
 * the wire and what comes back: exact request lines, methods and bodies, redirects, cookies,
 * certificate checks, time-outs, size caps, abandonment and proxies. Most cases count or compare
 * bench.Requests() afterwards, so each relies on the log holding only its own requests.
 * LastFailure is read right after the call it describes, and limits are shortened through
 * environment variables held by ScopedEnv for one case. AllCases names every case for a
 * parameterized gtest suite, which CaseName and PrintTo label.
 */
#include "web/exchange_cases.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "text/values.h"
#include "web/http_request.h"

namespace dw::web::cases {
namespace {

using platform::InetFailure;
using test::ScopedEnv;

// The User-Agent every request carries, compared verbatim in the request checks.
const char kAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// The page path and query, already percent-encoded, sent and expected unchanged.
const char kPageQuery[] = "/s?wd=%E5%A4%A9%E6%B0%94&ie=UTF-8";
// The whole Accept line the caller passes for the page request; it must reach the server
// unchanged.
const char kPageAccept[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
    "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9";
// The headers a failed request gives.
const Text kNoHeaders(5000, ' ');

// A byte-for-byte copy with no code page conversion.
Text AsText(const ByteSet& bytes) {
  return Text(bytes.begin(), bytes.end());
}

// Uses the steady clock, so changes to the wall clock cannot skew the measured time-outs.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "host:port" of "scheme://host:port/path".
std::string HostPort(const std::string& url) {
  const std::size_t start = url.find("://") + 3;
  return url.substr(start, url.find('/', start) - start);
}

std::string HostLine(const std::string& url) {
  return "Host: " + HostPort(url);
}

// Served by the trusted server: a path, the mode it is served in and how it must end.
struct ServedCase {
  const char* what;
  const char* path;
  const char* mode;
  const char* limitVariable;  // a time-out shortened for the case, or null
  // Set into limitVariable as the shortened limit, and also the lower bound on the elapsed time;
  // unused when limitVariable is null.
  int limitSeconds;
  std::size_t bodySize;  // 0: the empty body of a failed request
  const char* body;      // the expected body, or null
  InetFailure failure;   // what LastFailure says afterwards
};

// The size rows place the cap between 31 and 33 MiB whether or not a length is announced: a 31 MiB
// chunked body arrives whole (31u << 20 = 32505856 bytes), while 33 MiB fails as TooLarge. A 404
// still counts as an answer, with its 9-byte body and no failure.
const ServedCase kServedCases[] = {
    {"silent in the middle of the body", "/stall", "normal", "DESKWATCH_NET_STALL_SECONDS", 2, 0,
     nullptr, InetFailure::TimedOut},
    {"silent after reading the request", "/silent", "normal", "DESKWATCH_NET_STALL_SECONDS", 2, 0,
     nullptr, InetFailure::TimedOut},
    {"a byte a second past the whole exchange's limit", "/trickle", "normal",
     "DESKWATCH_NET_TOTAL_SECONDS", 3, 0, nullptr, InetFailure::TimedOut},
    {"cut in the middle of the body", "/reset", "normal", nullptr, 0, 0, nullptr,
     InetFailure::Broken},
    {"connection closed without an answer", "/s", "down", nullptr, 0, 0, nullptr,
     InetFailure::Broken},
    {"a redirect loop", "/loop", "normal", nullptr, 0, 0, nullptr, InetFailure::Other},
    {"33 MiB announced", "/huge?mb=33", "normal", nullptr, 0, 0, nullptr, InetFailure::TooLarge},
    {"33 MiB without a length", "/huge?mb=33&chunked=1", "normal", nullptr, 0, 0, nullptr,
     InetFailure::TooLarge},
    {"31 MiB without a length", "/huge?mb=31&chunked=1", "normal", nullptr, 0, 31u << 20, nullptr,
     InetFailure::None},
    {"a 404 is an answer", "/nothing-here", "normal", nullptr, 0, 9, "not found",
     InetFailure::None},
};

// The page request with the caller's Accept line, then the icon request with defaults. Each
// arrives with the Host line first, the fixed lines in order, and its own URL as Referer.
void WeatherPageAndIconRequestsArriveExactlyAsBuilt(ExchangeBench& bench) {
  const Text pageUrl = bench.Url(kPageQuery);
  Text headers;
  // The method argument selects the verb, as the request lines in these cases show: 0 GET, 1 POST,
  // 2 HEAD, 3 PUT.
  const ByteSet page =
      HttpRequest(bench.inet(), pageUrl, 0, "", nullptr, nullptr, kPageAccept, &headers);
  EXPECT_EQ(AsText(page), kPage);
  // rfind(x, 0) == 0 is a starts-with test: the returned headers begin with the status line.
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
  // The headers end with one CRLF, not the blank line that closes them on the wire.
  EXPECT_EQ(headers.substr(headers.size() - 2), "\r\n");
  EXPECT_NE(headers.substr(headers.size() - 4), "\r\n\r\n");
  const Text iconUrl = bench.Url("/w/icon.png");
  EXPECT_EQ(AsText(HttpRequest(bench.inet(), iconUrl)), IconBytes());

  // The host first, then the block's lines in the block's order, and nothing of the
  // backend's own making.
  const std::vector<std::string> requests = bench.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string host = HostLine(pageUrl);
  EXPECT_EQ(requests[0], std::string("GET ") + kPageQuery + " HTTP/1.1\r\n" + host +
                             "\r\nUser-Agent: " + kAgent + "\r\n" + kPageAccept +
                             "\r\nReferer: " + pageUrl + "\r\nAccept-Language: zh-cn\r\n");
  EXPECT_EQ(requests[1], "GET /w/icon.png HTTP/1.1\r\n" + host + "\r\nUser-Agent: " + kAgent +
                             "\r\nAccept: */*\r\nReferer: " + iconUrl +
                             "\r\nAccept-Language: zh-cn\r\n");
}

void MethodsAndBodies(ExchangeBench& bench) {
  const Text echo = bench.Url("/echo");
  {  // POST: the text body, the Content-Type default, the caller's bytes filled in.
    Text cookies, headers;
    ByteSet bytes;
    const ByteSet echoed =
        HttpRequest(bench.inet(), echo, 1, "a=1", &cookies, nullptr, "", &headers, false, &bytes);
    EXPECT_EQ(AsText(echoed), "a=1");
    EXPECT_EQ(bytes, (ByteSet{'a', '=', '1'}));
    EXPECT_NE(headers.find("X-Method: POST\r\n"), std::string::npos);
  }
  {  // PUT of bytes with a NUL inside: no Content-Type of anyone's making.
    ByteSet bytes = {'x', 0, 'y'};
    // When bytes are given they are the body and the text argument is not sent; the NUL in the
    // middle survives, and Content-Length is 3.
    EXPECT_EQ(
        HttpRequest(bench.inet(), echo, 3, "ignored", nullptr, nullptr, "", nullptr, false, &bytes),
        (ByteSet{'x', 0, 'y'}));
  }
  {  // HEAD: headers only.
    Text headers;
    EXPECT_TRUE(
        HttpRequest(bench.inet(), bench.Url("/s"), 2, "", nullptr, nullptr, "", &headers).empty());
    // sizeof kPage - 1 is the page length without its terminating NUL; HEAD returns no body but
    // still reports the full length.
    EXPECT_NE(headers.find("Content-Length: " + std::to_string(sizeof kPage - 1)),
              std::string::npos)
        << headers;
  }
  const std::vector<std::string> requests = bench.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rfind("POST /echo HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
            std::string::npos);
  EXPECT_NE(requests[0].find("\r\nContent-Length: 3\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].rfind("PUT /echo HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[1].find("\r\nContent-Length: 3\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].find("Content-Type"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[2].rfind("HEAD /s HTTP/1.1\r\n", 0), 0u);
  // Only backends that send the header block exactly as given get the whole-request comparison;
  // the others are held only to the line checks above.
  if (!bench.SendsTheBlockAsGiven()) return;
  const std::string lines = HostLine(echo) + "\r\nUser-Agent: " + kAgent +
                            "\r\nAccept: */*\r\nReferer: " + echo +
                            "\r\nAccept-Language: zh-cn\r\n";
  EXPECT_EQ(requests[0], "POST /echo HTTP/1.1\r\n" + lines +
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: 3\r\n");
  EXPECT_EQ(requests[1], "PUT /echo HTTP/1.1\r\n" + lines + "Content-Length: 3\r\n");
}

void RedirectsFollowedUnlessForbiddenAndLoopsEndSoon(ExchangeBench& bench) {
  platform::Inet& inet = bench.inet();
  Text headers;
  EXPECT_EQ(AsText(HttpRequest(inet, bench.Url("/redirect?to=/s"), 0, "", nullptr, nullptr, "",
                               &headers)),
            kPage);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;  // the final response

  // The final true forbids following redirects, so the 302's own body and headers come back.
  EXPECT_EQ(AsText(HttpRequest(inet, bench.Url("/redirect?to=/s"), 0, "", nullptr, nullptr, "",
                               &headers, true)),
            "moved");
  EXPECT_EQ(headers.rfind("HTTP/1.1 302 Found\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nLocation: /s\r\n"), std::string::npos);

  // A plain URL may be sent on to HTTPS; a POST answered by 303 goes on as a GET.
  EXPECT_EQ(AsText(HttpRequest(inet, bench.PlainUrl("/redirect?to=" + bench.Url("/s")))), kPage);
  // The POST answered by 303 reaches /echo as a GET without a body, so the echo is empty and
  // reports GET.
  EXPECT_EQ(AsText(HttpRequest(inet, bench.Url("/redirect?to=/echo&code=303"), 1, "a=1", nullptr,
                               nullptr, "", &headers)),
            "");
  EXPECT_NE(headers.find("X-Method: GET\r\n"), std::string::npos) << headers;

  // A redirect loop is a failed request, after ten redirects.
  const auto start = std::chrono::steady_clock::now();
  // On a loop the caller gets an empty body and the failure headers, well within 10 seconds.
  EXPECT_TRUE(HttpRequest(inet, bench.Url("/loop"), 0, "", nullptr, nullptr, "", &headers).empty());
  EXPECT_EQ(headers, kNoHeaders);
  EXPECT_LT(SecondsSince(start), 10.0);
  std::size_t loops = 0;
  for (const std::string& head : bench.Requests()) loops += head.rfind("GET /loop ", 0) == 0;
  // 11 = the first request plus ten followed redirects before giving up.
  EXPECT_EQ(loops, 11u);
}

// The caller's "b=9; x=1" is sent, and the server sets a=1 with a path attribute and b=2. Both
// strings end as "a=1; b=2; x=1": the path is dropped, a is added, b takes the new value, and x is
// kept.
void CallersCookiesAreSentCollectedAndMergedAndThePlatformStoreStaysOut(ExchangeBench& bench) {
  Text cookies = "b=9; x=1", received;
  EXPECT_EQ(
      AsText(HttpRequest(bench.inet(), bench.Url("/set-cookie?c=a%3D1%3B%20path%3D%2F&c=b%3D2"), 0,
                         "", &cookies, &received)),
      "ok");
  EXPECT_EQ(received, "a=1; b=2; x=1");
  EXPECT_EQ(cookies, "a=1; b=2; x=1");

  // The platform store neither kept those cookies nor sends any.
  HttpRequest(bench.inet(), bench.Url("/s"));
  const std::vector<std::string> requests = bench.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("\r\nCookie: b=9; x=1\r\n"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

// The store is read by a request without a cookie pointer, and bypassed by one with a pointer even
// when it is empty.
void PlatformCookieStoreKeepsCookiesForLaterRequests(ExchangeBench& bench) {
  // A name of this test only: WinINet's store outlives the program.
  const std::string name =
      "k" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  Text received;
  HttpRequest(bench.inet(), bench.Url("/set-cookie?c=" + name + "%3D1%3B%20path%3D%2F"), 0, "",
              nullptr, &received);
  EXPECT_EQ(received, name + "=1");
  HttpRequest(bench.inet(), bench.Url("/s"));
  Text none;
  HttpRequest(bench.inet(), bench.Url("/s"), 0, "", &none);  // caller's cookies: store unused
  const std::vector<std::string> requests = bench.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[1].find("\r\nCookie: "), std::string::npos) << requests[1];
  EXPECT_NE(requests[1].find(name + "=1"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[2].find("Cookie"), std::string::npos) << requests[2];
}

void CertificatesAreVerifiedWhateverTheRequestSays(ExchangeBench& bench) {
  const std::string untrusted = bench.UntrustedUrl("/s");
  const std::string otherName = bench.OtherNameUrl("/s");
  // Seeded with "kept" to show that a failure overwrites the headers with the failure filler.
  Text headers = "kept";
  EXPECT_TRUE(HttpRequest(bench.inet(), untrusted, 0, "", nullptr, nullptr, "", &headers).empty());
  EXPECT_EQ(headers, kNoHeaders);
  EXPECT_EQ(bench.inet().LastFailure().reason, InetFailure::Certificate);
  EXPECT_FALSE(bench.inet().LastFailure().detail.empty());
  // A trusted certificate made for another name fails the host name check.
  EXPECT_TRUE(HttpRequest(bench.inet(), otherName).empty());
  EXPECT_EQ(bench.inet().LastFailure().reason, InetFailure::Certificate);
  // Only the user's switch lets them through (neither has a page there).
  ScopedEnv lenient("DESKWATCH_INSECURE_TLS", "1");
  EXPECT_EQ(HttpRequest(bench.inet(), untrusted, 2, "", nullptr, nullptr, "", &headers).size(), 0u);
  EXPECT_EQ(headers.rfind("HTTP/1.1 404 ", 0), 0u) << headers;
  EXPECT_EQ(HttpRequest(bench.inet(), otherName, 2, "", nullptr, nullptr, "", &headers).size(), 0u);
  EXPECT_EQ(headers.rfind("HTTP/1.1 404 ", 0), 0u) << headers;
}

// A refused connection reports CannotConnect with a detail; an empty URL also gives an empty body.
void BrokenAndMissingServersGiveEmptyResults(ExchangeBench& bench) {
  Text headers = "kept";
  EXPECT_TRUE(
      HttpRequest(bench.inet(), bench.RefusedUrl("/s"), 0, "", nullptr, nullptr, "", &headers)
          .empty());
  EXPECT_EQ(headers, kNoHeaders);
  EXPECT_EQ(bench.inet().LastFailure().reason, InetFailure::CannotConnect);
  EXPECT_FALSE(bench.inet().LastFailure().detail.empty());
  EXPECT_TRUE(HttpRequest(bench.inet(), "").empty());
}

void ServedCasesEndAsDefined(ExchangeBench& bench) {
  for (const ServedCase& c : kServedCases) {
    SCOPED_TRACE(c.what);
    const std::string seconds = std::to_string(c.limitSeconds);
    std::optional<ScopedEnv> limit;
    // The optional sets the variable only for rows that name one, and the variable goes away at
    // the end of each iteration.
    if (c.limitVariable != nullptr) limit.emplace(c.limitVariable, seconds.c_str());
    bench.SetMode(c.mode);
    Text headers;
    const auto start = std::chrono::steady_clock::now();
    const ByteSet body =
        HttpRequest(bench.inet(), bench.Url(c.path), 0, "", nullptr, nullptr, "", &headers);
    const double took = SecondsSince(start);
    EXPECT_EQ(body.size(), c.bodySize);
    if (c.body != nullptr) {
      EXPECT_EQ(AsText(body), c.body);
    }
    // A size of 0 marks a failed request, whose headers must be the failure filler.
    if (c.bodySize == 0) {
      EXPECT_EQ(headers, kNoHeaders);
    }
    if (c.limitVariable != nullptr) {
      std::cout << c.what << ": gave up after " << took << " s (limit " << c.limitSeconds
                << " s)\n";
      // Allows 0.1 s of slack under the limit, e.g. a 2-second limit needs at least 1.9 s.
      EXPECT_GE(took, c.limitSeconds - 0.1);
    }
    // Generous bounds (the machine may be busy), far below the default time-outs.
    EXPECT_LT(took, c.limitVariable != nullptr ? c.limitSeconds + 6.0 : 20.0);
    EXPECT_EQ(bench.inet().LastFailure().reason, c.failure) << bench.inet().LastFailure().detail;
  }
  // Puts the server back in normal mode so cases run later on the same bench get ordinary answers.
  bench.SetMode("normal");
}

// One request per row, each with a 2-second limit where a variable is named. Each row prints its
// reason and detail for the log and checks the reason LastFailure reports.
void FailuresSayWhy(ExchangeBench& bench) {
  const struct {
    const char* what;
    std::string url;
    const char* variable;  // a time-out shortened for the case, or null
    InetFailure reason;
  } cases[] = {
      {"answered", bench.Url("/s"), nullptr, InetFailure::None},
      {"refused", bench.RefusedUrl("/s"), nullptr, InetFailure::CannotConnect},
      {"handshake never answered", bench.SilentUrl("/s"), "DESKWATCH_NET_CONNECT_SECONDS",
       InetFailure::CannotConnect},
      {"untrusted certificate", bench.UntrustedUrl("/s"), nullptr, InetFailure::Certificate},
      {"certificate for another name", bench.OtherNameUrl("/s"), nullptr, InetFailure::Certificate},
      {"silent after the request", bench.Url("/silent"), "DESKWATCH_NET_STALL_SECONDS",
       InetFailure::TimedOut},
      {"silent in the body", bench.Url("/stall"), "DESKWATCH_NET_STALL_SECONDS",
       InetFailure::TimedOut},
      {"cut in the body", bench.Url("/reset"), nullptr, InetFailure::Broken},
      {"over the cap", bench.Url("/huge?mb=33"), nullptr, InetFailure::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ScopedEnv> limit;
    if (c.variable != nullptr) limit.emplace(c.variable, "2");
    HttpRequest(bench.inet(), c.url);
    const platform::InetFailureInfo failure = bench.inet().LastFailure();
    std::cout << c.what << ": " << static_cast<int>(failure.reason) << " " << failure.detail
              << "\n";
    EXPECT_EQ(failure.reason, c.reason) << failure.detail;
  }
}

// WinINet's own time-outs do not end this one: its watchdog does.
void UnansweredTlsHandshakeGivesUpAtTheConnectLimit(ExchangeBench& bench) {
  // With the connect limit at 2 s, the silent handshake must end between 1.9 and 8 seconds with an
  // empty body and the failure headers.
  ScopedEnv limit("DESKWATCH_NET_CONNECT_SECONDS", "2");
  Text headers;
  const auto start = std::chrono::steady_clock::now();
  const ByteSet body =
      HttpRequest(bench.inet(), bench.SilentUrl("/s"), 0, "", nullptr, nullptr, "", &headers);
  const double took = SecondsSince(start);
  std::cout << "TLS handshake never answered: gave up after " << took << " s (limit 2 s)\n";
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(headers, kNoHeaders);
  EXPECT_GE(took, 1.9);
  EXPECT_LT(took, 8.0);  // generous: the machine may be busy
}

// The program's end does not wait for a server: an exchange that hangs on another thread,
// in the middle of the body or in a TLS handshake nothing answers, ends at once when the
// backend is abandoned, and every later one fails before it connects.
void AbandonEndsAHangingExchangeAtOnceAndEveryLaterOne(ExchangeBench& bench) {
  // Runs once hanging in a stalled body and once in a handshake nothing answers.
  for (const bool inHandshake : {false, true}) {
    SCOPED_TRACE(inHandshake ? "in the handshake" : "in the body");
    // A fresh backend for each run, because Abandon makes every later request on it fail;
    // bench.inet() stays usable for the other cases.
    const std::unique_ptr<platform::Inet> inet = bench.MakeInet();
    const std::string url = inHandshake ? bench.SilentUrl("/s") : bench.Url("/stall");
    const std::size_t before = bench.Requests().size();
    std::atomic<bool> ended{false};
    InetFailure reason = InetFailure::None;
    // The worker writes reason and ended; join() below orders those writes before the main thread
    // reads reason.
    std::thread worker([&] {
      HttpRequest(*inet, url);
      reason = inet->LastFailure().reason;  // the worker's own last failure
      ended = true;
    });
    // Once the server has the request, the exchange is surely under way.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // In the body case, waits up to 10 s for the server to log the request. A handshake never
    // reaches the log, so that case only sleeps.
    while (!inHandshake && bench.Requests().size() == before &&
           std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The further 500 ms must leave the worker still blocked, which shows the exchange really
    // hangs.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(ended.load());
    const auto abandoned = std::chrono::steady_clock::now();
    inet->Abandon();
    worker.join();
    const double seconds = SecondsSince(abandoned);
    std::cout << "abandoned exchange ended after " << seconds << " s\n";
    EXPECT_LT(seconds, 0.5);
    EXPECT_EQ(reason, InetFailure::Abandoned);
    // A request on the abandoned backend fails at once as Abandoned without connecting. The log
    // grows by the stalled request only: one in the body case, none in the handshake case.
    EXPECT_TRUE(HttpRequest(*inet, bench.Url("/s")).empty());
    EXPECT_EQ(inet->LastFailure().reason, InetFailure::Abandoned);
    EXPECT_EQ(bench.Requests().size(), before + (inHandshake ? 0 : 1));
  }
}

void PlainHttpDirectAndThroughAProxy(ExchangeBench& bench) {
  const Text direct = bench.PlainUrl(kPageQuery);
  EXPECT_EQ(AsText(HttpRequest(bench.inet(), direct)), kPage);
  // The proxy gets the whole URL of a plain request ("http=" list entry).
  const std::string plainHost = HostPort(direct);
  const Text proxy = "127.0.0.1" + plainHost.substr(plainHost.rfind(':'));
  // Requests to weather.test go through the proxy. The request line carries the target
  // ProxiedTarget gives, while the Host line keeps weather.test.
  const Text url = "http://weather.test/s";
  EXPECT_EQ(AsText(HttpRequest(bench.inet(), url, 0, "", nullptr, nullptr, "", nullptr, false,
                               nullptr, proxy)),
            kPage);
  const std::vector<std::string> requests = bench.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind(
                std::string("GET ") + kPageQuery + " HTTP/1.1\r\n" + HostLine(direct) + "\r\n", 0),
            0u)
      << requests[0];
  EXPECT_EQ(requests[1],
            "GET " + bench.ProxiedTarget(url) + " HTTP/1.1\r\nHost: weather.test\r\nUser-Agent: " +
                kAgent + "\r\nAccept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n");
}

}  // namespace

// The eight-byte PNG signature followed by 3000 bytes of 0x01; it must equal what the bench serves
// at /w/icon.png.
std::string IconBytes() {
  return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x01');
}

// gtest uses the case's name as the test's parameter suffix.
std::string CaseName(const ::testing::TestParamInfo<ExchangeCase>& info) {
  return info.param.name;
}

void PrintTo(const ExchangeCase& c, std::ostream* os) {
  *os << c.name;
}

// Built once on first use. Names must stay unique and made only of letters, digits and
// underscores, since gtest uses them in test names.
const std::vector<ExchangeCase>& AllCases() {
  static const std::vector<ExchangeCase> cases = {
      {"WeatherPageAndIconRequestsArriveExactlyAsBuilt",
       &WeatherPageAndIconRequestsArriveExactlyAsBuilt},
      {"MethodsAndBodies", &MethodsAndBodies},
      {"RedirectsFollowedUnlessForbiddenAndLoopsEndSoon",
       &RedirectsFollowedUnlessForbiddenAndLoopsEndSoon},
      {"CallersCookiesAreSentCollectedAndMergedAndThePlatformStoreStaysOut",
       &CallersCookiesAreSentCollectedAndMergedAndThePlatformStoreStaysOut},
      {"PlatformCookieStoreKeepsCookiesForLaterRequests",
       &PlatformCookieStoreKeepsCookiesForLaterRequests},
      {"CertificatesAreVerifiedWhateverTheRequestSays",
       &CertificatesAreVerifiedWhateverTheRequestSays},
      {"BrokenAndMissingServersGiveEmptyResults", &BrokenAndMissingServersGiveEmptyResults},
      {"ServedCasesEndAsDefined", &ServedCasesEndAsDefined},
      {"FailuresSayWhy", &FailuresSayWhy},
      {"UnansweredTlsHandshakeGivesUpAtTheConnectLimit",
       &UnansweredTlsHandshakeGivesUpAtTheConnectLimit},
      {"AbandonEndsAHangingExchangeAtOnceAndEveryLaterOne",
       &AbandonEndsAHangingExchangeAtOnceAndEveryLaterOne},
      {"PlainHttpDirectAndThroughAProxy", &PlainHttpDirectAndThroughAProxy},
  };
  return cases;
}

}  // namespace dw::web::cases
