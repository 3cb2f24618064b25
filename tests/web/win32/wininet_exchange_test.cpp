// HttpRequest through the WinINet backend under Wine, against the local HTTPS test servers
// that wine_web_run.py starts: the cases every backend shares (web/exchange_cases.h), and what
// only this one has: a program that exits while an exchange still hangs in WinINet.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/inet/wininet_inet.h"
#include "support/scoped_env.h"
#include "web/exchange_cases.h"
#include "web/http_request.h"

namespace dw::web {
namespace {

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

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using test::ScopedEnv;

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
class WinExchange : public ::testing::Test, public cases::ExchangeBench {
 protected:
  void SetUp() override {
    dir_ = Env("DESKWATCH_TEST_SERVER_DIR");
    port_ = Env("DESKWATCH_TEST_PORT");
    ASSERT_FALSE(dir_.empty() || port_.empty()) << "run through wine_web_run.py";
    CreateDirectoryA((dir_ + "\\files\\w").c_str(), nullptr);
    std::ofstream(dir_ + "\\files\\page.html", std::ios::binary) << cases::kPage;
    std::ofstream(dir_ + "\\files\\w\\icon.png", std::ios::binary) << cases::IconBytes();
    SetMode("normal");
    logStart_ = ReadAll(dir_ + "\\requests.log").size();
  }

  // The bench of the shared cases.
  platform::Inet& inet() override { return *inet_; }
  std::unique_ptr<platform::Inet> MakeInet() const override { return platform::MakeWinInet(); }
  std::string Url(const std::string& path) const override {
    return "https://localhost:" + port_ + path;
  }
  std::string PlainUrl(const std::string& path) const override {
    return "http://localhost:" + Env("DESKWATCH_TEST_PLAIN_PORT") + path;
  }
  void SetMode(const std::string& mode) override {
    std::ofstream(dir_ + "\\control.tmp") << mode << "\n";
    MoveFileExA((dir_ + "\\control.tmp").c_str(), (dir_ + "\\control").c_str(),
                MOVEFILE_REPLACE_EXISTING);
  }
  std::vector<std::string> Requests() const override {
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
  // Wine's TLS checks a host name, not an address: localhost.
  std::string UntrustedUrl(const std::string& path) override {
    return "https://localhost:" + Env("DESKWATCH_TEST_UNTRUSTED_PORT") + path;
  }
  std::string OtherNameUrl(const std::string& path) override {
    return "https://localhost:" + Env("DESKWATCH_TEST_OTHERNAME_PORT") + path;
  }
  std::string RefusedUrl(const std::string& path) override {
    return "https://localhost:" + std::to_string(RefusingPort()) + path;
  }
  std::string SilentUrl(const std::string& path) override {
    if (!silent_) silent_ = std::make_unique<SilentListener>();
    EXPECT_GT(silent_->port(), 0);
    return "https://localhost:" + std::to_string(silent_->port()) + path;
  }
  // WinINet names the port in the absolute form.
  std::string ProxiedTarget(const std::string& url) const override {
    const std::size_t path = url.find('/', url.find("://") + 3);
    return url.substr(0, path) + ":80" + url.substr(path);
  }
  bool SendsTheBlockAsGiven() const override { return false; }

  std::string dir_, port_;
  std::size_t logStart_ = 0;
  ScopedEnv insecure_{"DESKWATCH_INSECURE_TLS", nullptr};
  std::unique_ptr<SilentListener> silent_;
  std::unique_ptr<platform::Inet> inet_ = platform::MakeWinInet();
};

// The cases every backend shares (exchange_cases.h), each a test of its own.
DESKWATCH_EXCHANGE_CASES(WinInet, WinExchange);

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
