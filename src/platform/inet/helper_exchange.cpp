#include "platform/inet/helper_exchange.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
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
// How long a helper that has answered waits for another exchange.
constexpr auto kIdleLife = std::chrono::seconds(1);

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

enum class Received { Complete, Ended, TooLong, Overdue };

// Reads exactly size bytes into out, within the deadline.
Received ReceiveExactly(int fd, std::string& out, std::size_t size,
                        std::chrono::steady_clock::time_point deadline) {
  out.assign(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Received::Overdue;
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0 && errno != EINTR) return Received::Ended;
    if (ready <= 0) continue;
    const ssize_t n = recv(fd, out.data() + done, size - done, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Received::Ended;
    done += static_cast<std::size_t>(n);
  }
  return Received::Complete;
}

// One record from the helper, within the deadline and the cap.
Received ReceiveRecord(int fd, std::string& out, std::size_t cap,
                       std::chrono::steady_clock::time_point deadline) {
  std::string length;
  const Received head = ReceiveExactly(fd, length, kNumberBytes, deadline);
  if (head != Received::Complete) return head;
  const std::uint64_t size = DecodeNumber(length.data());
  if (size > cap) return Received::TooLong;
  return ReceiveExactly(fd, out, static_cast<std::size_t>(size), deadline);
}

}  // namespace

HelperExchanges::HelperExchanges(std::string helperPath) : helperPath_(std::move(helperPath)) {}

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

void HelperExchanges::Discard(Child& child) {
  if (child.pid > 0) kill(child.pid, SIGKILL);
  {
    // Out of Abort's reach before it is waited for: its number may be reused after that.
    std::lock_guard<std::mutex> guard(mutex_);
    running_.erase(child.pid);
  }
  Reap(child);
}

ExchangeResult HelperExchanges::Perform(const ExchangeRequest& request) {
  Child child;
  CarriedCookies cookies;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (aborted_) return Failed(InetFailure::Abandoned, "");
    if (idle_.pid > 0) {
      std::swap(child, idle_);
      ++idleGeneration_;
      idleChanged_.notify_all();
    }
    cookies = cookies_;
  }
  // The settings of the environment now: the helper's own is as old as the helper.
  const NetSettings settings = ReadNetSettings();
  // A record goes with its length first.
  std::string framed = EncodeRequest(request, settings, cookies);
  framed.insert(0, EncodeNumber(framed.size()));
  bool sent = child.pid > 0 && SendAll(child.fd, framed);
  if (!sent && child.pid > 0) {
    // It ended before it had the request (an idle one told to end, or a crash): nothing of
    // this exchange happened yet, so a new helper takes it.
    Discard(child);
  }
  if (!sent) {
    child = Spawn();
    if (child.pid <= 0) return Failed(InetFailure::Other, "the network helper did not start");
    {
      std::lock_guard<std::mutex> guard(mutex_);
      running_.insert(child.pid);
      // Abort may have run between the start and now: it did not know this one.
      if (aborted_) kill(child.pid, SIGKILL);
    }
    sent = SendAll(child.fd, framed);
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(settings.totalSeconds) + kOverdue;
  std::string answer;
  const Received received =
      sent ? ReceiveRecord(child.fd, answer, settings.bodyCap + kAnswerOverhead, deadline)
           : Received::Ended;
  ExchangeResult result;
  CarriedCookies after;
  const bool decoded = received == Received::Complete && DecodeResult(answer, result, after);
  if (decoded) {
    Park(child);
  } else {
    Discard(child);
  }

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

void HelperExchanges::Park(Child child) {
  unsigned long generation = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!aborted_ && idle_.pid <= 0) {
      idle_ = child;
      child = Child{};
      generation = ++idleGeneration_;
    } else {
      running_.erase(child.pid);
    }
  }
  if (child.pid > 0) {
    Reap(child);  // its end of the pair closes: it ends by itself
    return;
  }
  // The thread that retired the one before has ended, or ends now: its helper was taken.
  std::lock_guard<std::mutex> guard(retiringMutex_);
  if (retiring_.joinable()) retiring_.join();
  retiring_ = std::thread([this, generation] { Retire(generation); });
}

void HelperExchanges::Retire(unsigned long generation) {
  Child child;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idleChanged_.wait_for(lock, kIdleLife, [&] { return idleGeneration_ != generation; });
    if (idleGeneration_ != generation || idle_.pid <= 0) return;  // taken, or ended by Abort
    std::swap(child, idle_);
    ++idleGeneration_;
    running_.erase(child.pid);
  }
  Reap(child);
}

void HelperExchanges::JoinRetiring() {
  std::lock_guard<std::mutex> guard(retiringMutex_);
  if (retiring_.joinable()) retiring_.join();
}

void HelperExchanges::Abort() {
  Child idle;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    aborted_ = true;
    for (pid_t pid : running_) kill(pid, SIGKILL);
    std::swap(idle, idle_);
    ++idleGeneration_;
    idleChanged_.notify_all();
    running_.erase(idle.pid);
  }
  // The helper no exchange is using is this object's to wait for.
  Reap(idle);
  JoinRetiring();
}

}  // namespace dw::platform::inet
