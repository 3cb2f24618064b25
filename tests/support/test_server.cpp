/*
 * Starts the Python HTTPS test server as a child process in a fresh temporary folder and talks to
 * it only through files there. The server writes its port numbers and request log into the folder,
 * and the test writes the control file. The constructor polls until the port file holds a number,
 * the child exits, or 20 seconds pass; ok() depends on port_ having been set. The destructor stops
 * the child and removes the folder with everything in it.
 */
#include "support/test_server.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Passed to posix_spawnp so that the child inherits the test's environment as it stands at spawn
// time, including variables set with setenv.
extern char** environ;

namespace dw::test {
namespace {

// A file that cannot be opened reads as empty.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int ReadPort(const std::string& path) {
  const std::string text = ReadAll(path);
  // An empty file, not yet written by the server, gives 0, and the constructor keeps waiting.
  return text.empty() ? 0 : std::atoi(text.c_str());
}

std::string ScriptPath() {
  // The variable overrides the folder fixed at build time.
  if (const char* dir = std::getenv("DESKWATCH_SOURCE_DIR"))
    return std::string(dir) + "/tests/support/https_server.py";
  return DESKWATCH_TEST_SUPPORT_DIR "/https_server.py";
}

}  // namespace

TestServer::TestServer(const TestServerOptions& options) {
  const char* tmp = std::getenv("TMPDIR");
  // Falls back to /tmp when TMPDIR is unset or empty. mkdtemp replaces the six X characters in
  // place, which is why it gets pattern.data().
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/dw-server-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "mkdtemp failed";
    return;
  }
  dir_ = pattern;
  // The control file holds "normal" before the server is started.
  std::ofstream(dir_ + "/control") << "normal\n";

  std::vector<std::string> args = {
      "python3", ScriptPath(), "--port-file",          dir_ + "/port", "--cert-dir",
      dir_,      "--log",      dir_ + "/requests.log", "--control",    dir_ + "/control"};
  if (options.plainPort) args.insert(args.end(), {"--plain-port-file", dir_ + "/plain-port"});
  if (!options.root.empty()) args.insert(args.end(), {"--root", options.root});
  if (!options.page.empty()) args.insert(args.end(), {"--page", options.page});
  if (!options.certHost.empty()) args.insert(args.end(), {"--cert-host", options.certHost});
  std::vector<char*> argv;
  // The pointers point into args, which must stay alive until the spawn has happened.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // posix_spawnp looks up python3 in PATH.
  if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    error_ = "cannot start python3";
    return;
  }
  // Certificate making and binding take well under a second; allow for a slow machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // If the child exits early, for example because the script is missing, the failure is noticed
    // here instead of after 20 seconds. Reaping it and setting pid_ to -1 keeps the destructor
    // from signalling a process that is gone.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "server exited at start";
      return;
    }
    const int port = ReadPort(dir_ + "/port");
    if (port > 0) {
      // The plain port is read only once the main port has appeared.
      plainPort_ = options.plainPort ? ReadPort(dir_ + "/plain-port") : 0;
      port_ = port;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The child is left running with pid_ kept, so the destructor still stops it. port_ stays 0, so
  // ok() is false.
  error_ = "server did not report its port";
}

TestServer::~TestServer() {
  if (pid_ > 0) {
    // First asks the child to end, then waits up to 5 seconds in 10 ms steps. After that it kills
    // the child and waits without a time limit, so no zombie is left.
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!dir_.empty()) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

std::string TestServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TestServer::PlainUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(plainPort_) + path;
}

std::vector<std::string> TestServer::Requests() const {
  const std::string log = ReadAll(dir_ + "/requests.log");
  std::vector<std::string> heads;
  std::size_t start = 0;
  for (;;) {
    // Splits the log at each CR LF CR LF. For "GET / HTTP/1.1\r\nHost: a\r\n\r\n", end + 2 keeps
    // "GET / HTTP/1.1\r\nHost: a\r\n". Text after the last blank line, a head still being written,
    // is left out.
    const std::size_t end = log.find("\r\n\r\n", start);
    if (end == std::string::npos) break;
    heads.push_back(log.substr(start, end + 2 - start));
    start = end + 4;
  }
  return heads;
}

void TestServer::SetMode(const std::string& mode) const {
  // The mode is written to a temporary file and renamed over the control file. On POSIX the rename
  // replaces the file in one step, so the server never reads a half-written mode.
  const std::string temp = dir_ + "/control.tmp";
  std::ofstream(temp) << mode << "\n";
  std::filesystem::rename(temp, dir_ + "/control");
}

}  // namespace dw::test
