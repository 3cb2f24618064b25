// HttpRequest through the libcurl backend against a real HTTPS server on 127.0.0.1: what the
// server receives byte for byte, redirects, cookies, time-outs, the body cap and certificate
// checks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "exchange_cases.h"
#include "platform/inet/curl_inet.h"
#include "support/test_server.h"
#include "web/http_request.h"

namespace dw::web {
namespace {

using test::ScopedEnv;
using test::TestServer;

const char kAgent[] = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
const char kPageQuery[] = "/s?wd=%E5%A4%A9%E6%B0%94&ie=UTF-8";
const char kPageAccept[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
    "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9";
const char kPage[] = "<html><body>\xE5\xA4\xA9\xE6\xB0\x94 page</body></html>";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Text AsText(const ByteSet& bytes) {
  return Text(bytes.begin(), bytes.end());
}

// One server per test with a page, an icon and the cookie store in its scratch folder.
class Exchange : public ::testing::Test {
 protected:
  static test::TestServerOptions Options(const std::string& files) {
    std::filesystem::create_directories(files + "/w");
    std::ofstream(files + "/page.html", std::ios::binary) << kPage;
    icon_ = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x01');
    std::ofstream(files + "/w/icon.png", std::ios::binary) << icon_;
    test::TestServerOptions options;
    options.plainPort = true;
    options.root = files;
    options.page = files + "/page.html";
    return options;
  }

  Exchange()
      : files_(MakeFilesDir()),
        server_(Options(files_)),
        ca_("DESKWATCH_CA_FILE", server_.CaFile().c_str()),
        state_("XDG_STATE_HOME", (files_ + "/state").c_str()),
        insecure_("DESKWATCH_INSECURE_TLS", nullptr),
        inet_(platform::MakeCurlInet(DESKWATCH_NET_HELPER)) {}
  ~Exchange() override { std::filesystem::remove_all(files_); }

  void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.error(); }

  static std::string MakeFilesDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/dw-web-XXXXXX";
    return mkdtemp(pattern.data());
  }

  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server_.port()); }

  std::string files_;
  TestServer server_;
  ScopedEnv ca_, state_, insecure_;
  std::unique_ptr<platform::Inet> inet_;
  static inline std::string icon_;
};

TEST_F(Exchange, WeatherPageAndIconRequestsArriveExactlyAsBuilt) {
  const Text pageUrl = server_.Url(kPageQuery);
  Text headers;
  const ByteSet page = HttpRequest(*inet_, pageUrl, 0, "", nullptr, nullptr, kPageAccept, &headers);
  EXPECT_EQ(AsText(page), kPage);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
  EXPECT_EQ(headers.substr(headers.size() - 2), "\r\n");

  const Text iconUrl = server_.Url("/w/icon.png");
  const ByteSet icon = HttpRequest(*inet_, iconUrl);
  EXPECT_EQ(AsText(icon), icon_);

  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], std::string("GET ") + kPageQuery + " HTTP/1.1\r\n" + Host() +
                             "\r\nUser-Agent: " + kAgent + "\r\n" + kPageAccept +
                             "\r\nReferer: " + pageUrl + "\r\nAccept-Language: zh-cn\r\n");
  EXPECT_EQ(requests[1], "GET /w/icon.png HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: " + kAgent +
                             "\r\nAccept: */*\r\nReferer: " + iconUrl +
                             "\r\nAccept-Language: zh-cn\r\n");
}

TEST_F(Exchange, MethodsAndBodies) {
  {  // POST: the text body, the Content-Type default, the caller's bytes filled in.
    Text cookies, headers;
    ByteSet bytes;
    const ByteSet echoed = HttpRequest(*inet_, server_.Url("/echo"), 1, "a=1", &cookies, nullptr,
                                       "", &headers, false, &bytes);
    EXPECT_EQ(AsText(echoed), "a=1");
    EXPECT_EQ(bytes, (ByteSet{'a', '=', '1'}));
    EXPECT_NE(headers.find("X-Method: POST\r\n"), std::string::npos);
  }
  {  // PUT of bytes with a NUL inside: no Content-Type of anyone's making.
    ByteSet bytes = {'x', 0, 'y'};
    const ByteSet echoed = HttpRequest(*inet_, server_.Url("/echo"), 3, "ignored", nullptr, nullptr,
                                       "", nullptr, false, &bytes);
    EXPECT_EQ(echoed, (ByteSet{'x', 0, 'y'}));
  }
  {  // HEAD: headers only.
    Text headers;
    EXPECT_TRUE(
        HttpRequest(*inet_, server_.Url("/s"), 2, "", nullptr, nullptr, "", &headers).empty());
    EXPECT_NE(headers.find("Content-Length: " + std::to_string(sizeof kPage - 1)),
              std::string::npos);
  }
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string referer = "\r\nReferer: " + server_.Url("/echo");
  EXPECT_EQ(requests[0], "POST /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: " + kAgent +
                             "\r\nAccept: */*" + referer +
                             "\r\nAccept-Language: zh-cn\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: 3\r\n");
  EXPECT_EQ(requests[1], "PUT /echo HTTP/1.1\r\n" + Host() + "\r\nUser-Agent: " + kAgent +
                             "\r\nAccept: */*" + referer +
                             "\r\nAccept-Language: zh-cn\r\nContent-Length: 3\r\n");
  EXPECT_EQ(requests[2].rfind("HEAD /s HTTP/1.1\r\n", 0), 0u);
}

TEST_F(Exchange, HeaderBlockWithoutDefaultsGoesOutAloneWithoutCurlsOwnLines) {
  HttpRequest(*inet_, server_.Url("/s"), 1, "", nullptr, nullptr, "X-One: 1\r\nUser-Agent: me",
              nullptr, false, nullptr, "", true, false);
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "POST /s HTTP/1.1\r\n" + Host() +
                             "\r\nX-One: 1\r\nUser-Agent: me\r\nContent-Length: 0\r\n");
}

TEST_F(Exchange, RedirectsFollowedUnlessForbidden) {
  Text headers;
  const ByteSet followed =
      HttpRequest(*inet_, server_.Url("/redirect?to=/s"), 0, "", nullptr, nullptr, "", &headers);
  EXPECT_EQ(AsText(followed), kPage);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;  // the final response

  const ByteSet held = HttpRequest(*inet_, server_.Url("/redirect?to=/s"), 0, "", nullptr, nullptr,
                                   "", &headers, true);
  EXPECT_EQ(AsText(held), "moved");
  EXPECT_EQ(headers.rfind("HTTP/1.1 302 Found\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nLocation: /s\r\n"), std::string::npos);

  // A plain URL may be sent on to HTTPS.
  const ByteSet upgraded =
      HttpRequest(*inet_, server_.PlainUrl("/redirect?to=" + server_.Url("/s")));
  EXPECT_EQ(AsText(upgraded), kPage);

  // A redirect loop is a failed request.
  EXPECT_TRUE(
      HttpRequest(*inet_, server_.Url("/loop"), 0, "", nullptr, nullptr, "", &headers).empty());
  EXPECT_EQ(headers, Text(5000, ' '));
}

TEST_F(Exchange, CallersCookiesAreSentCollectedAndMergedAndThePlatformStoreStaysOut) {
  const Text setter = server_.Url("/set-cookie?c=a%3D1%3B%20path%3D%2F&c=b%3D2");
  Text cookies = "b=9; x=1", received;
  EXPECT_EQ(AsText(HttpRequest(*inet_, setter, 0, "", &cookies, &received)), "ok");
  EXPECT_EQ(received, "a=1; b=2; x=1");
  EXPECT_EQ(cookies, "a=1; b=2; x=1");

  // The platform store neither kept those cookies nor sends any.
  HttpRequest(*inet_, server_.Url("/s"));
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].find("\r\nCookie: b=9; x=1\r\n"), std::string::npos) << requests[0];
  EXPECT_EQ(requests[1].find("Cookie"), std::string::npos) << requests[1];
}

TEST_F(Exchange, PlatformCookieStoreKeepsCookiesAndPersistsThemPrivately) {
  const std::string path = files_ + "/state/deskwatch/cookies.txt";
  // A cookie saved by an earlier run is loaded on first use.
  std::filesystem::create_directories(files_ + "/state/deskwatch");
  std::ofstream(path) << "# Netscape HTTP Cookie File\n"
                      << "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\told\t7\n";

  Text received;
  HttpRequest(*inet_, server_.Url("/set-cookie?c=p%3D1%3B%20Max-Age%3D600&c=s%3D2"), 0, "", nullptr,
              &received);
  EXPECT_EQ(received, "p=1; s=2");
  HttpRequest(*inet_, server_.Url("/s"));
  Text none;
  HttpRequest(*inet_, server_.Url("/s"), 0, "", &none);  // caller's cookies: store unused

  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].find("\r\nCookie: old=7\r\n"), std::string::npos) << requests[0];
  const std::size_t cookieLine = requests[1].find("\r\nCookie: ");
  ASSERT_NE(cookieLine, std::string::npos) << requests[1];
  for (const char* cookie : {"old=7", "p=1", "s=2"})
    EXPECT_NE(requests[1].find(cookie, cookieLine), std::string::npos) << cookie;
  EXPECT_EQ(requests[2].find("Cookie"), std::string::npos) << requests[2];

  // Persistent cookies only, in a file only the user can read.
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string saved = ReadAll(path);
  EXPECT_NE(saved.find("\tp\t1\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\told\t7\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\ts\t2"), std::string::npos) << saved;  // session cookie
}

TEST_F(Exchange, ServedCasesEndAsDefined) {
  for (const cases::ServedCase& c : cases::kServedCases) {
    SCOPED_TRACE(c.what);
    const std::string seconds = std::to_string(c.limitSeconds);
    std::optional<ScopedEnv> limit;
    if (c.limitVariable != nullptr) limit.emplace(c.limitVariable, seconds.c_str());
    server_.SetMode(c.mode);
    Text headers;
    const auto start = std::chrono::steady_clock::now();
    const ByteSet body =
        HttpRequest(*inet_, server_.Url(c.path), 0, "", nullptr, nullptr, "", &headers);
    cases::ExpectServedCase(
        c, body, headers,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_EQ(inet_->LastFailure().reason, c.failure);
  }
  server_.SetMode("normal");
}

TEST_F(Exchange, BrokenAndMissingServersGiveEmptyResults) {
  // A port nobody listens on.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  close(listener);
  Text headers = "kept";
  EXPECT_TRUE(HttpRequest(*inet_,
                          "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/s", 0,
                          "", nullptr, nullptr, "", &headers)
                  .empty());
  EXPECT_EQ(headers, Text(5000, ' '));
  EXPECT_EQ(inet_->LastFailure().reason, platform::InetFailure::CannotConnect);
  EXPECT_FALSE(inet_->LastFailure().detail.empty());

  EXPECT_TRUE(HttpRequest(*inet_, "").empty());
}

// The program's end does not wait for a server: an exchange stalled on another thread ends
// at once when the backend is abandoned, and every later one fails before connecting.
TEST_F(Exchange, AbandonEndsAStalledExchangeAtOnce) {
  std::atomic<bool> ended{false};
  platform::InetFailure reason = platform::InetFailure::None;
  std::thread worker([&] {
    HttpRequest(*inet_, server_.Url("/stall"));
    reason = inet_->LastFailure().reason;  // the worker's own last failure
    ended = true;
  });
  // Once the server has the request, the exchange is surely under way.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server_.Requests().empty() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(ended.load());
  const auto abandoned = std::chrono::steady_clock::now();
  inet_->Abandon();
  worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - abandoned).count();
  std::cout << "abandoned exchange ended after " << seconds << " s\n";
  EXPECT_LT(seconds, 0.5);
  EXPECT_EQ(reason, platform::InetFailure::Abandoned);
  EXPECT_TRUE(HttpRequest(*inet_, server_.Url("/s")).empty());
  EXPECT_EQ(inet_->LastFailure().reason, platform::InetFailure::Abandoned);
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(Exchange, PlainHttpDirectAndThroughAProxy) {
  EXPECT_EQ(AsText(HttpRequest(*inet_, server_.PlainUrl(kPageQuery))), kPage);
  // The proxy gets the whole URL of a plain request ("http=" list entry).
  const Text proxy = "127.0.0.1:" + std::to_string(server_.plainPort());
  EXPECT_EQ(AsText(HttpRequest(*inet_, "http://weather.test/s", 0, "", nullptr, nullptr, "",
                               nullptr, false, nullptr, proxy)),
            kPage);
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind(std::string("GET ") + kPageQuery + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                  std::to_string(server_.plainPort()) + "\r\n",
                              0),
            0u);
  EXPECT_EQ(requests[1],
            std::string("GET http://weather.test/s HTTP/1.1\r\nHost: weather.test\r\n") +
                "User-Agent: " + kAgent +
                "\r\nAccept: */*\r\nReferer: http://weather.test/s\r\n"
                "Accept-Language: zh-cn\r\n");
}

TEST_F(Exchange, CertificatesAreVerifiedWhateverTheRequestSays) {
  {
    ScopedEnv noCa("DESKWATCH_CA_FILE", nullptr);
    Text headers;
    EXPECT_TRUE(
        HttpRequest(*inet_, server_.Url("/s"), 0, "", nullptr, nullptr, "", &headers).empty());
    EXPECT_EQ(headers, Text(5000, ' '));
    EXPECT_EQ(inet_->LastFailure().reason, platform::InetFailure::Certificate);
    EXPECT_NE(inet_->LastFailure().detail.find("certificate"), std::string::npos)
        << inet_->LastFailure().detail;  // the TLS library's words
    ScopedEnv missingCa("DESKWATCH_CA_FILE", "/nonexistent/ca.pem");
    EXPECT_TRUE(HttpRequest(*inet_, server_.Url("/s")).empty());
    ScopedEnv lenient("DESKWATCH_INSECURE_TLS", "1");
    EXPECT_EQ(AsText(HttpRequest(*inet_, server_.Url("/s"))), kPage);
  }
  // A trusted certificate for another name fails the host name check.
  test::TestServerOptions options;
  options.certHost = "other.test";
  TestServer other(options);
  ASSERT_TRUE(other.ok()) << other.error();
  ScopedEnv otherCa("DESKWATCH_CA_FILE", other.CaFile().c_str());
  EXPECT_TRUE(HttpRequest(*inet_, other.Url("/s")).empty());
  EXPECT_EQ(inet_->LastFailure().reason, platform::InetFailure::Certificate);
  EXPECT_EQ(server_.Requests().size(), 1u);  // only the lenient request got through
}

// What a helper that misbehaves gives: the quiet failure of a broken exchange, never a hang
// beyond the time-outs, and no child left behind.
std::vector<std::string> ChildrenOfThisProcess() {
  std::vector<std::string> children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::istringstream pids(ReadAll(task.path().string() + "/children"));
    for (std::string pid; pids >> pid;) {
      const std::string stat = ReadAll("/proc/" + pid + "/stat");
      if (stat.find("python") == std::string::npos) children.push_back(stat);  // the servers
    }
  }
  return children;
}

TEST(NetworkHelper, CrashingHangingOrBabblingHelpersGiveQuietFailuresAndLeaveNoChild) {
  const std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/dw-helper-XXXXXX";
    return std::string(mkdtemp(pattern.data()));
  }();
  const struct {
    const char* what;
    const char* script;  // null: no helper program at all
    platform::InetFailure reason;
    double atMostSeconds;
  } cases[] = {
      {"missing", nullptr, platform::InetFailure::Other, 2},
      {"crashes", "kill -SEGV $$", platform::InetFailure::Other, 2},
      // A record is its length (8 bytes, least significant first), then its bytes.
      {"answers nonsense", "printf '\\014\\0\\0\\0\\0\\0\\0\\0DWR1nonsense'",
       platform::InetFailure::Other, 2},
      {"announces an answer beyond the cap", "printf '\\0\\0\\0\\010\\0\\0\\0\\0'",
       platform::InetFailure::TooLarge, 2},
      // Outlives the time-outs (1 s here) by the grace the widget gives it (5 s).
      {"hangs", "exec sleep 60", platform::InetFailure::TimedOut, 9},
  };
  ScopedEnv total("DESKWATCH_NET_TOTAL_SECONDS", "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/helper";
    std::filesystem::remove(path);
    if (c.script != nullptr) {
      std::ofstream(path) << "#!/bin/sh\n" << c.script << "\n";
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    const auto start = std::chrono::steady_clock::now();
    {
      auto inet = platform::MakeCurlInet(path);
      EXPECT_TRUE(HttpRequest(*inet, "https://127.0.0.1:9/s").empty());
      EXPECT_EQ(inet->LastFailure().reason, c.reason) << inet->LastFailure().detail;
      EXPECT_TRUE(ChildrenOfThisProcess().empty());
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              c.atMostSeconds);
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
  }
  std::filesystem::remove_all(dir);
}

// A helper that has answered takes the next exchange at once (the icon after the page), ends
// once it has been idle a moment, and the exchange after that starts a new one.
TEST(NetworkHelper, AnAnsweredHelperServesTheNextExchangeThenEndsWhenIdle) {
  auto inet = platform::MakeCurlInet(DESKWATCH_NET_HELPER);
  const auto helpers = [] {
    std::set<std::string> pids;
    for (const std::string& stat : ChildrenOfThisProcess())
      if (stat.find("(deskwatch-net)") != std::string::npos)
        pids.insert(stat.substr(0, stat.find(' ')));
    return pids;
  };
  const std::set<std::string> ahead = helpers();
  EXPECT_EQ(ahead.size(), 1u);  // started before the first exchange
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(HttpRequest(*inet, "https://127.0.0.1:9/s").empty());
    EXPECT_EQ(inet->LastFailure().reason, platform::InetFailure::CannotConnect);
    EXPECT_EQ(helpers(), ahead) << "exchange " << i;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(ChildrenOfThisProcess().empty());
  EXPECT_TRUE(HttpRequest(*inet, "https://127.0.0.1:9/s").empty());
  EXPECT_EQ(inet->LastFailure().reason, platform::InetFailure::CannotConnect);
  const std::set<std::string> next = helpers();
  EXPECT_EQ(next.size(), 1u);
  EXPECT_NE(next, ahead);
  inet.reset();
  EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

}  // namespace
}  // namespace dw::web
