#include "platform/inet/helper_exchange.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/inet/net_settings.h"

extern char** environ;

namespace dw::platform::inet {
namespace {

// Beyond the body cap, the answer carries the header block (curl caps it at 100 KiB) and the
// cookie store (its file is read up to 1 MiB); anything longer is not an answer.
constexpr std::size_t kAnswerOverhead = std::size_t{4} << 20;
// The helper's own time-outs end every exchange; this much later it is ended instead.
constexpr auto kOverdue = std::chrono::seconds(5);
// How long a helper that has answered may take to end before it is ended.
constexpr auto kExitGrace = std::chrono::milliseconds(500);

ExchangeResult Failed(InetFailure reason, std::string detail) {
  ExchangeResult result;
  result.failure = {reason, std::move(detail)};
  return result;
}

bool SendAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // No SIGPIPE when the helper has gone: the widget must not die of it.
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class Received { Complete, TooLong, Overdue };

// Reads until the helper closes its end, within the deadline and the cap.
Received ReceiveAll(int fd, std::string& out, std::size_t cap,
                    std::chrono::steady_clock::time_point deadline) {
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Received::Overdue;
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno != EINTR) return Received::Complete;  // treated as an end
    if (ready <= 0) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Received::Complete;
    if (out.size() + static_cast<std::size_t>(n) > cap) return Received::TooLong;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

HelperExchanges::HelperExchanges(std::string helperPath) : helperPath_(std::move(helperPath)) {
  ahead_ = Spawn();
  std::lock_guard<std::mutex> guard(mutex_);
  if (ahead_.pid > 0) running_.insert(ahead_.pid);
}

HelperExchanges::~HelperExchanges() {
  Abort();
}

HelperExchanges::Child HelperExchanges::Spawn() {
  Child child;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // Its end of the pair as standard input and output; standard error stays the widget's;
  // nothing else the widget holds open (the display connection) goes along.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>(helperPath_.c_str()), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, helperPath_.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    return child;
  }
  child.pid = pid;
  child.fd = ends[0];
  return child;
}

void HelperExchanges::Reap(Child& child) {
  if (child.fd >= 0) close(child.fd);
  child.fd = -1;
  if (child.pid <= 0) return;
  const auto giveUp = std::chrono::steady_clock::now() + kExitGrace;
  while (waitpid(child.pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= giveUp) {
      kill(child.pid, SIGKILL);
      while (waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  child.pid = -1;
}

ExchangeResult HelperExchanges::Perform(const ExchangeRequest& request) {
  Child child;
  CarriedCookies cookies;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (aborted_) return Failed(InetFailure::Abandoned, "");
    std::swap(child, ahead_);
    cookies = cookies_;
  }
  if (child.pid <= 0) {
    child = Spawn();
    if (child.pid <= 0) return Failed(InetFailure::Other, "the network helper did not start");
    std::lock_guard<std::mutex> guard(mutex_);
    running_.insert(child.pid);
    // Abort may have run between the start and now: it did not know this one.
    if (aborted_) kill(child.pid, SIGKILL);
  }

  const NetSettings settings = ReadNetSettings();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(settings.totalSeconds) + kOverdue;
  const bool sent =
      SendAll(child.fd, EncodeRequest(request, CurrentExchangeEnvironment(), cookies));
  shutdown(child.fd, SHUT_WR);
  std::string answer;
  const Received received =
      sent ? ReceiveAll(child.fd, answer, settings.bodyCap + kAnswerOverhead, deadline)
           : Received::Complete;
  if (received != Received::Complete) kill(child.pid, SIGKILL);
  {
    // Out of Abort's reach before it is waited for: its number may be reused after that.
    std::lock_guard<std::mutex> guard(mutex_);
    running_.erase(child.pid);
  }
  Reap(child);

  ExchangeResult result;
  CarriedCookies after;
  const bool decoded = received == Received::Complete && DecodeResult(answer, result, after);
  std::lock_guard<std::mutex> guard(mutex_);
  if (!decoded) {
    if (aborted_) return Failed(InetFailure::Abandoned, "");
    if (received == Received::Overdue)
      return Failed(InetFailure::TimedOut, "the network helper outlived its time-outs");
    if (received == Received::TooLong)
      return Failed(InetFailure::TooLarge, "the network helper answered beyond the cap");
    return Failed(InetFailure::Other, "the network helper ended without an answer");
  }
  if (request.platformCookies && !after.path.empty()) cookies_ = std::move(after);
  return result;
}

void HelperExchanges::Abort() {
  Child ahead;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    aborted_ = true;
    for (pid_t pid : running_) kill(pid, SIGKILL);
    std::swap(ahead, ahead_);
    if (ahead.pid > 0) running_.erase(ahead.pid);
  }
  // The one started ahead and never used is this object's to wait for.
  Reap(ahead);
}

}  // namespace dw::platform::inet
