// HttpRequest through the WinINet backend under Wine, against the local HTTPS test servers
// that wine_web_run.py starts: what the server receives, redirects, cookies in WinINet's own
// store, certificates checked against the system store, time-outs including a TLS handshake
// that never ends, the body cap, why failures failed, abandoning, and a program that exits
// while such an exchange still hangs.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inet/wininet_inet.h"
#include "web/exchange_cases.h"
#include "web/http_request.h"

namespace dw::web {
namespace {

const char kAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
const char kPageQuery[] = "/s?wd=%E5%A4%A9%E6%B0%94&ie=UTF-8";
const char kPageAccept[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
    "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9";
const char kPage[] = "<html><body>\xE5\xA4\xA9\xE6\xB0\x94 page</body></html>";
const char kExitChildFlag[] = "--exit-during-stalled-exchange";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Text AsText(const ByteSet& bytes) {
  return Text(bytes.begin(), bytes.end());
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sets an environment variable for the life of the object (null: unset) and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    _putenv_s(name, value != nullptr ? value : "");
  }
  ~ScopedEnv() { _putenv_s(name_.c_str(), had_ ? old_.c_str() : ""); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A TCP listener on 127.0.0.1 that never accepts: the system completes the connection, and
// nobody ever answers the TLS handshake.
class SilentListener {
 public:
  SilentListener() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ == INVALID_SOCKET ||
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket_, 8) != 0)
      return;
    int length = sizeof address;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    WSACleanup();
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int port() const { return port_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on.
int RefusingPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);
  WSACleanup();
  return ntohs(address.sin_port);
}

// The servers of wine_web_run.py; every test starts from the normal mode and sees only the
// requests made since it began.
class WinExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Env("DESKWATCH_TEST_SERVER_DIR");
    port_ = Env("DESKWATCH_TEST_PORT");
    ASSERT_FALSE(dir_.empty() || port_.empty()) << "run through wine_web_run.py";
    CreateDirectoryA((dir_ + "\\files\\w").c_str(), nullptr);
    std::ofstream(dir_ + "\\files\\page.html", std::ios::binary) << kPage;
    icon_ = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x01');
    std::ofstream(dir_ + "\\files\\w\\icon.png", std::ios::binary) << icon_;
    SetMode("normal");
    logStart_ = ReadAll(dir_ + "\\requests.log").size();
  }

  std::string Url(const std::string& path) const { return "https://localhost:" + port_ + path; }
  std::string PlainUrl(const std::string& path) const {
    return "http://localhost:" + Env("DESKWATCH_TEST_PLAIN_PORT") + path;
  }
  std::string Host() const { return "Host: localhost:" + port_; }

  void SetMode(const std::string& mode) const {
    std::ofstream(dir_ + "\\control.tmp") << mode << "\n";
    MoveFileExA((dir_ + "\\control.tmp").c_str(), (dir_ + "\\control").c_str(),
                MOVEFILE_REPLACE_EXISTING);
  }

  // Request heads received since the test began, each line ended by CR LF.
  std::vector<std::string> Requests() const {
    const std::string log = ReadAll(dir_ + "\\requests.log").substr(logStart_);
    std::vector<std::string> heads;
    for (std::size_t start = 0;;) {
      const std::size_t end = log.find("\r\n\r\n", start);
      if (end == std::string::npos) break;
      heads.push_back(log.substr(start, end + 2 - start));
      start = end + 4;
    }
    return heads;
  }

  std::string dir_, port_;
  std::size_t logStart_ = 0;
  std::string icon_;
  ScopedEnv insecure_{"DESKWATCH_INSECURE_TLS", nullptr};
  std::unique_ptr<platform::Inet> inet_ = platform::MakeWinInet();
};

// The lines of a request head after its request line, in order.
std::vector<std::string> HeadLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t start = head.find("\r\n") + 2;
  while (start < head.size()) {
    const std::size_t end = head.find("\r\n", start);
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_F(WinExchange, WeatherPageAndIconRequestsCarryTheBuiltHeaderLines) {
  const Text pageUrl = Url(kPageQuery);
  Text headers;
  const ByteSet page = HttpRequest(*inet_, pageUrl, 0, "", nullptr, nullptr, kPageAccept, &headers);
  EXPECT_EQ(AsText(page), kPage);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
  EXPECT_EQ(headers.substr(headers.size() - 2), "\r\n");
  EXPECT_NE(headers.substr(headers.size() - 4), "\r\n\r\n");
  const Text iconUrl = Url("/w/icon.png");
  EXPECT_EQ(AsText(HttpRequest(*inet_, iconUrl)), icon_);

  // WinINet composes the head: the host first, then the block's lines in the block's order
  // and nothing of its own making.
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind(std::string("GET ") + kPageQuery + " HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(HeadLines(requests[0]),
            (std::vector<std::string>{Host(), std::string("User-Agent: ") + kAgent, kPageAccept,
                                      "Referer: " + pageUrl, "Accept-Language: zh-cn"}))
      << requests[0];
  EXPECT_EQ(requests[1].rfind("GET /w/icon.png HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(HeadLines(requests[1]),
            (std::vector<std::string>{Host(), std::string("User-Agent: ") + kAgent, "Accept: */*",
                                      "Referer: " + iconUrl, "Accept-Language: zh-cn"}))
      << requests[1];
}

TEST_F(WinExchange, MethodsAndBodies) {
  {  // POST: the text body, the Content-Type default, the caller's bytes filled in.
    Text cookies, headers;
    ByteSet bytes;
    const ByteSet echoed =
        HttpRequest(*inet_, Url("/echo"), 1, "a=1", &cookies, nullptr, "", &headers, false, &bytes);
    EXPECT_EQ(AsText(echoed), "a=1");
    EXPECT_EQ(bytes, (ByteSet{'a', '=', '1'}));
    EXPECT_NE(headers.find("X-Method: POST\r\n"), std::string::npos);
  }
  {  // PUT of bytes with a NUL inside.
    ByteSet bytes = {'x', 0, 'y'};
    EXPECT_EQ(HttpRequest(*inet_, Url("/echo"), 3, "ignored", nullptr, nullptr, "", nullptr, false,
                          &bytes),
              (ByteSet{'x', 0, 'y'}));
  }
  {  // HEAD: headers only.
    Text headers;
    EXPECT_TRUE(HttpRequest(*inet_, Url("/s"), 2, "", nullptr, nullptr, "", &headers).empty());
    EXPECT_NE(headers.find("Content-Length: " + std::to_string(sizeof kPage - 1)),
              std::string::npos)
        << headers;
  }
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].rfind("POST /echo HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
            std::string::npos);
  EXPECT_NE(requests[0].find("\r\nContent-Length: 3\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].rfind("PUT /echo HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(requests[1].find("Content-Type"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[2].rfind("HEAD /s HTTP/1.1\r\n", 0), 0u);
}

TEST_F(WinExchange, RedirectsFollowedUnlessForbiddenAndLoopsEndSoon) {
  Text headers;
  EXPECT_EQ(
      AsText(HttpRequest(*inet_, Url("/redirect?to=/s"), 0, "", nullptr, nullptr, "", &headers)),
      kPage);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;  // the final response

  EXPECT_EQ(AsText(HttpRequest(*inet_, Url("/redirect?to=/s"), 0, "", nullptr, nullptr, "",
                               &headers, true)),
            "moved");
  EXPECT_EQ(headers.rfind("HTTP/1.1 302 Found\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nLocation: /s\r\n"), std::string::npos);

  // A plain URL may be sent on to HTTPS; a POST answered by 303 goes on as a GET.
  EXPECT_EQ(AsText(HttpRequest(*inet_, PlainUrl("/redirect?to=" + Url("/s")))), kPage);
  EXPECT_EQ(AsText(HttpRequest(*inet_, Url("/redirect?to=/echo&code=303"), 1, "a=1", nullptr,
                               nullptr, "", &headers)),
            "");
  EXPECT_NE(headers.find("X-Method: GET\r\n"), std::string::npos) << headers;

  // A redirect loop is a failed request, after a handful of rounds.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(HttpRequest(*inet_, Url("/loop"), 0, "", nullptr, nullptr, "", &headers).empty());
  EXPECT_EQ(headers, Text(5000, ' '));
  EXPECT_LT(SecondsSince(start), 10.0);
  std::size_t loops = 0;
  for (const std::string& head : Requests()) loops += head.rfind("GET /loop ", 0) == 0;
  EXPECT_EQ(loops, 11u);
}

TEST_F(WinExchange, CallersCookiesAreSentAndMergedAndThePlatformStoreStaysOut) {
  Text cookies = "b=9; x=1", received;
  EXPECT_EQ(AsText(HttpRequest(*inet_, Url("/set-cookie?c=a%3D1%3B%20path%3D%2F&c=b%3D2"), 0, "",
                               &cookies, &received)),
            "ok");
  EXPECT_EQ(received, "a=1; b=2; x=1");
  EXPECT_EQ(cookies, "a=1; b=2; x=1");
  HttpRequest(*inet_, Url("/s"));  // the platform store neither kept those cookies nor sends any
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("\r\nCookie: b=9; x=1\r\n"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

TEST_F(WinExchange, PlatformCookieStoreKeepsCookiesForLaterRequests) {
  // A name of this run only: WinINet's store outlives the program.
  const std::string name = "k" + std::to_string(GetCurrentProcessId());
  Text received;
  HttpRequest(*inet_, Url("/set-cookie?c=" + name + "%3D1%3B%20path%3D%2F"), 0, "", nullptr,
              &received);
  EXPECT_EQ(received, name + "=1");
  HttpRequest(*inet_, Url("/s"));
  Text none;
  HttpRequest(*inet_, Url("/s"), 0, "", &none);  // caller's cookies: store unused
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[1].find(name + "=1"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[2].find("Cookie"), std::string::npos) << requests[2];
}

TEST_F(WinExchange, CertificatesAreVerifiedAgainstTheSystemStoreWhateverTheRequestSays) {
  const std::string untrusted = "https://localhost:" + Env("DESKWATCH_TEST_UNTRUSTED_PORT") + "/s";
  const std::string otherName = "https://localhost:" + Env("DESKWATCH_TEST_OTHERNAME_PORT") + "/s";
  Text headers = "kept";
  EXPECT_TRUE(HttpRequest(*inet_, untrusted, 0, "", nullptr, nullptr, "", &headers).empty());
  EXPECT_EQ(headers, Text(5000, ' '));
  // A trusted certificate made for another name fails the host name check.
  EXPECT_TRUE(HttpRequest(*inet_, otherName).empty());
  ScopedEnv lenient("DESKWATCH_INSECURE_TLS", "1");
  EXPECT_EQ(HttpRequest(*inet_, untrusted, 2, "", nullptr, nullptr, "", &headers).size(), 0u);
  EXPECT_EQ(headers.rfind("HTTP/1.1 404 ", 0), 0u) << headers;  // answered: no page there
  EXPECT_EQ(HttpRequest(*inet_, otherName, 2, "", nullptr, nullptr, "", &headers).size(), 0u);
  EXPECT_EQ(headers.rfind("HTTP/1.1 404 ", 0), 0u) << headers;
}

TEST_F(WinExchange, BrokenAndMissingServersGiveEmptyResults) {
  Text headers = "kept";
  EXPECT_TRUE(HttpRequest(*inet_, "https://localhost:" + std::to_string(RefusingPort()) + "/s", 0,
                          "", nullptr, nullptr, "", &headers)
                  .empty());
  EXPECT_EQ(headers, Text(5000, ' '));
  EXPECT_TRUE(HttpRequest(*inet_, "").empty());
}

TEST_F(WinExchange, ServedCasesEndAsDefined) {
  for (const cases::ServedCase& c : cases::kServedCases) {
    SCOPED_TRACE(c.what);
    const std::string seconds = std::to_string(c.limitSeconds);
    std::optional<ScopedEnv> limit;
    if (c.limitVariable != nullptr) limit.emplace(c.limitVariable, seconds.c_str());
    SetMode(c.mode);
    Text headers;
    const auto start = std::chrono::steady_clock::now();
    const ByteSet body = HttpRequest(*inet_, Url(c.path), 0, "", nullptr, nullptr, "", &headers);
    cases::ExpectServedCase(c, body, headers, SecondsSince(start));
  }
  SetMode("normal");
}

// WinINet's own time-outs do not end this one: the watchdog does.
TEST_F(WinExchange, UnansweredTlsHandshakeGivesUpAtTheConnectLimit) {
  SilentListener listener;
  ASSERT_GT(listener.port(), 0);
  ScopedEnv limit("DESKWATCH_NET_CONNECT_SECONDS", "2");
  Text headers;
  const auto start = std::chrono::steady_clock::now();
  const ByteSet body =
      HttpRequest(*inet_, "https://localhost:" + std::to_string(listener.port()) + "/s", 0, "",
                  nullptr, nullptr, "", &headers);
  const double took = SecondsSince(start);
  std::cout << "TLS handshake never answered: gave up after " << took << " s (limit 2 s)\n";
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(headers, Text(5000, ' '));
  EXPECT_GE(took, 1.9);
  EXPECT_LT(took, 8.0);  // generous: the machine may be busy
}

TEST_F(WinExchange, PlainHttpDirectAndThroughAProxy) {
  EXPECT_EQ(AsText(HttpRequest(*inet_, PlainUrl(kPageQuery))), kPage);
  const Text proxy = "127.0.0.1:" + Env("DESKWATCH_TEST_PLAIN_PORT");
  EXPECT_EQ(AsText(HttpRequest(*inet_, "http://weather.test/s", 0, "", nullptr, nullptr, "",
                               nullptr, false, nullptr, proxy)),
            kPage);
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  // WinINet names the port in the absolute form.
  EXPECT_EQ(requests[1].rfind("GET http://weather.test:80/s HTTP/1.1\r\n", 0), 0u) << requests[1];
  EXPECT_NE(requests[1].find("\r\nHost: weather.test\r\n"), std::string::npos) << requests[1];
}

TEST_F(WinExchange, FailuresSayWhy) {
  SilentListener listener;
  ASSERT_GT(listener.port(), 0);
  using platform::InetFailure;
  const std::string localhost = "https://localhost:";
  const struct {
    const char* what;
    std::string url;
    const char* variable;  // a time-out shortened for the case, or null
    InetFailure reason;
  } cases[] = {
      {"answered", Url("/s"), nullptr, InetFailure::None},
      {"refused", localhost + std::to_string(RefusingPort()) + "/s", nullptr,
       InetFailure::CannotConnect},
      {"handshake never answered", localhost + std::to_string(listener.port()) + "/s",
       "DESKWATCH_NET_CONNECT_SECONDS", InetFailure::CannotConnect},
      {"untrusted certificate", localhost + Env("DESKWATCH_TEST_UNTRUSTED_PORT") + "/s", nullptr,
       InetFailure::Certificate},
      {"certificate for another name", localhost + Env("DESKWATCH_TEST_OTHERNAME_PORT") + "/s",
       nullptr, InetFailure::Certificate},
      {"silent after the request", Url("/silent"), "DESKWATCH_NET_STALL_SECONDS",
       InetFailure::TimedOut},
      {"silent in the body", Url("/stall"), "DESKWATCH_NET_STALL_SECONDS", InetFailure::TimedOut},
      {"cut in the body", Url("/reset"), nullptr, InetFailure::Broken},
      {"over the cap", Url("/huge?mb=33"), nullptr, InetFailure::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ScopedEnv> limit;
    if (c.variable != nullptr) limit.emplace(c.variable, "2");
    HttpRequest(*inet_, c.url);
    const platform::InetFailureInfo failure = inet_->LastFailure();
    std::cout << c.what << ": " << static_cast<int>(failure.reason) << " " << failure.detail
              << "\n";
    EXPECT_EQ(failure.reason, c.reason) << failure.detail;
  }
}

TEST_F(WinExchange, AbandonEndsAHangingExchangeAtOnceAndEveryLaterOne) {
  SilentListener listener;
  ASSERT_GT(listener.port(), 0);
  const std::string url = "https://localhost:" + std::to_string(listener.port()) + "/s";
  platform::InetFailure reason = platform::InetFailure::None;
  std::thread caller([&] {
    HttpRequest(*inet_, url);
    reason = inet_->LastFailure().reason;
  });
  Sleep(500);
  const auto start = std::chrono::steady_clock::now();
  inet_->Abandon();
  caller.join();
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_EQ(reason, platform::InetFailure::Abandoned);
  EXPECT_TRUE(HttpRequest(*inet_, Url("/s")).empty());
  EXPECT_EQ(inet_->LastFailure().reason, platform::InetFailure::Abandoned);
  EXPECT_TRUE(Requests().empty());
}

// The program ends while an exchange that nothing can release still hangs in WinINet: the
// exit must not wait for it.
TEST_F(WinExchange, ProgramExitDoesNotWaitForAnAbandonedExchange) {
  SilentListener listener;
  ASSERT_GT(listener.port(), 0);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command =
      std::string("\"") + self + "\" " + kExitChildFlag + " " + std::to_string(listener.port());
  ScopedEnv connect("DESKWATCH_NET_CONNECT_SECONDS", "1");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
  const double took = SecondsSince(start);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::cout << "program with a hanging exchange ended after " << took << " s\n";
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(code, 0u);  // the exchange came back empty
  EXPECT_LT(took, 10.0);
}

int ExitDuringStalledExchange(const char* port) {
  auto inet = platform::MakeWinInet();
  const ByteSet body = HttpRequest(*inet, std::string("https://localhost:") + port + "/s");
  return body.empty() ? 0 : 1;
}

}  // namespace
}  // namespace dw::web

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == dw::web::kExitChildFlag)
    return dw::web::ExitDuringStalledExchange(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
