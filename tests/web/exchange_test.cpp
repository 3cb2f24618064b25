// HttpRequest through the libcurl backend against real HTTPS servers on 127.0.0.1: the cases
// every backend shares (exchange_cases.h), and what only this one has: header lines of curl's
// own making, the cookie file, the CA file, the network helper.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/inet/curl_inet.h"
#include "support/test_server.h"
#include "web/exchange_cases.h"
#include "web/http_request.h"

namespace dw::web {
namespace {

using test::ScopedEnv;
using test::TestServer;

using cases::kPage;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Text AsText(const ByteSet& bytes) {
  return Text(bytes.begin(), bytes.end());
}

// One server per test with the page, the icon and the cookie store in its scratch folder;
// the other servers of the shared cases start when a case asks for them.
class Exchange : public ::testing::Test, public cases::ExchangeBench {
 protected:
  static test::TestServerOptions Options(const std::string& files) {
    std::filesystem::create_directories(files + "/w");
    std::ofstream(files + "/page.html", std::ios::binary) << kPage;
    std::ofstream(files + "/w/icon.png", std::ios::binary) << cases::IconBytes();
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
        inet_(MakeInet()) {}
  ~Exchange() override {
    if (silent_ >= 0) close(silent_);
    std::filesystem::remove_all(files_);
  }

  void SetUp() override { ASSERT_TRUE(server_.ok()) << server_.error(); }

  static std::string MakeFilesDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/dw-web-XXXXXX";
    return mkdtemp(pattern.data());
  }

  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(server_.port()); }

  // The bench of the shared cases.
  platform::Inet& inet() override { return *inet_; }
  std::unique_ptr<platform::Inet> MakeInet() const override {
    return platform::MakeCurlInet(DESKWATCH_NET_HELPER);
  }
  std::string Url(const std::string& path) const override { return server_.Url(path); }
  std::string PlainUrl(const std::string& path) const override { return server_.PlainUrl(path); }
  void SetMode(const std::string& mode) override { server_.SetMode(mode); }
  std::vector<std::string> Requests() const override { return server_.Requests(); }
  std::string UntrustedUrl(const std::string& path) override {
    if (!untrusted_) untrusted_.emplace();
    EXPECT_TRUE(untrusted_->ok()) << untrusted_->error();
    return untrusted_->Url(path);
  }
  // Trusted beside the main server: DESKWATCH_CA_FILE names both certificates.
  std::string OtherNameUrl(const std::string& path) override {
    if (!otherName_) {
      test::TestServerOptions options;
      options.certHost = "other.test";
      otherName_.emplace(options);
      const std::string both = files_ + "/both.pem";
      std::ofstream(both) << ReadAll(server_.CaFile()) << ReadAll(otherName_->CaFile());
      trustBoth_.emplace("DESKWATCH_CA_FILE", both.c_str());
    }
    EXPECT_TRUE(otherName_->ok()) << otherName_->error();
    return otherName_->Url(path);
  }
  std::string RefusedUrl(const std::string& path) override {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int port = BindLoopback(listener);
    close(listener);
    return "https://127.0.0.1:" + std::to_string(port) + path;
  }
  std::string SilentUrl(const std::string& path) override {
    if (silent_ < 0) {
      silent_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      silentPort_ = BindLoopback(silent_);
      EXPECT_EQ(listen(silent_, 8), 0);
    }
    return "https://127.0.0.1:" + std::to_string(silentPort_) + path;
  }
  std::string ProxiedTarget(const std::string& url) const override { return url; }
  bool SendsTheBlockAsGiven() const override { return true; }

  // Binds the socket to a free port on 127.0.0.1 and gives the port.
  static int BindLoopback(int socket) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

  std::string files_;
  TestServer server_;
  ScopedEnv ca_, state_, insecure_;
  std::unique_ptr<platform::Inet> inet_;
  std::optional<TestServer> untrusted_, otherName_;
  std::optional<ScopedEnv> trustBoth_;
  int silent_ = -1;
  int silentPort_ = 0;
};

// The cases every backend shares (exchange_cases.h), each a test of its own.
DESKWATCH_EXCHANGE_CASES(Curl, Exchange);

TEST_F(Exchange, HeaderBlockWithoutDefaultsGoesOutAloneWithoutCurlsOwnLines) {
  HttpRequest(*inet_, server_.Url("/s"), 1, "", nullptr, nullptr, "X-One: 1\r\nUser-Agent: me",
              nullptr, false, nullptr, "", true, false);
  const std::vector<std::string> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "POST /s HTTP/1.1\r\n" + Host() +
                             "\r\nX-One: 1\r\nUser-Agent: me\r\nContent-Length: 0\r\n");
}

TEST_F(Exchange, PlatformCookieStoreLoadsItsFileAndPersistsItPrivately) {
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

// DESKWATCH_CA_FILE adds a certificate to the system's store: without it, or with a file
// that cannot be read, the server is not trusted, and the TLS library says why.
TEST_F(Exchange, CaFileAddsTrustAndTheTlsLibrarySaysWhyWithoutIt) {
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
  EXPECT_EQ(AsText(HttpRequest(*inet_, server_.Url("/s"))), kPage);
  EXPECT_EQ(server_.Requests().size(), 2u);  // the untrusted requests never got through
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

// No helper runs before the first exchange (the window comes first); a helper that has
// answered takes the next exchange at once (the icon after the page), ends once it has been
// idle a moment, and the exchange after that starts a new one.
TEST(NetworkHelper, AnAnsweredHelperServesTheNextExchangeThenEndsWhenIdle) {
  auto inet = platform::MakeCurlInet(DESKWATCH_NET_HELPER);
  const auto helpers = [] {
    std::set<std::string> pids;
    for (const std::string& stat : ChildrenOfThisProcess())
      if (stat.find("(deskwatch-net)") != std::string::npos)
        pids.insert(stat.substr(0, stat.find(' ')));
    return pids;
  };
  EXPECT_TRUE(helpers().empty());
  std::set<std::string> first;
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(HttpRequest(*inet, "https://127.0.0.1:9/s").empty());
    EXPECT_EQ(inet->LastFailure().reason, platform::InetFailure::CannotConnect);
    if (i == 0) first = helpers();
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(helpers(), first) << "exchange " << i;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_TRUE(ChildrenOfThisProcess().empty());
  EXPECT_TRUE(HttpRequest(*inet, "https://127.0.0.1:9/s").empty());
  EXPECT_EQ(inet->LastFailure().reason, platform::InetFailure::CannotConnect);
  const std::set<std::string> next = helpers();
  EXPECT_EQ(next.size(), 1u);
  EXPECT_NE(next, first);
  inet.reset();
  EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

}  // namespace
}  // namespace dw::web
