// The watch on the system's network, in a network of its own (a child process in a new
// network namespace), where bringing up the loopback link is a real change that harms nobody.
#include "shell/x11/network_watch.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace dw::x11 {
namespace {

constexpr int kNoNamespace = 77;

bool BringUpLoopback() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  bool done = ioctl(s, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  done = done && ioctl(s, SIOCSIFFLAGS, &request) == 0;
  close(s);
  return done;
}

// In the child: 0 when the watch behaved, else the number of the step that failed.
int WatchALinkComingUp() {
  if (unshare(CLONE_NEWNET) != 0) return kNoNamespace;
  NetworkWatch watch;
  if (watch.Fd() < 0) return 1;
  if (watch.Drain()) return 2;  // nothing has happened yet
  if (!BringUpLoopback()) return kNoNamespace;
  pollfd ready{watch.Fd(), POLLIN, 0};
  if (poll(&ready, 1, 2000) != 1) return 3;
  usleep(100'000);  // the rest of the burst: the link, its addresses, its routes
  if (!watch.Drain()) return 4;
  if (watch.Drain()) return 5;  // the whole burst was read at once
  ready.revents = 0;
  if (poll(&ready, 1, 0) != 0) return 6;
  return 0;
}

TEST(NetworkWatch, ALinkComingUpIsAChangeAndItsBurstIsReadAtOnce) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WatchALinkComingUp());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace)
    GTEST_SKIP() << "no network namespace of its own may be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

}  // namespace
}  // namespace dw::x11
