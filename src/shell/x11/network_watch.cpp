/*
 * Opens a non-blocking route netlink socket subscribed to link, IPv4 and IPv6 address and route
 * groups. Drain reads every datagram waiting and reports whether any carried a link, address or
 * route change. If the socket cannot be opened or bound, fd_ stays -1 and Drain returns false.
 */
#include "shell/x11/network_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace dw::x11 {

NetworkWatch::NetworkWatch() {
  fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd_ < 0) return;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups =
      RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR | RTMGRP_IPV6_ROUTE;
  // On a failed bind the socket is closed and fd_ reset, so Fd reports that there is nothing to
  // wait on.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    close(fd_);
    fd_ = -1;
  }
}

NetworkWatch::~NetworkWatch() {
  if (fd_ >= 0) close(fd_);
}

bool NetworkWatch::Drain() {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(nlmsghdr) char buffer[8192];
  for (;;) {
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // ENOBUFS: the kernel dropped messages for a full queue, so something changed.
      if (errno == ENOBUFS) {
        changed = true;
        continue;
      }
      break;  // EAGAIN: all read
    }
    if (n == 0) break;
    const std::size_t size = static_cast<std::size_t>(n);
    // Walks the messages packed in one datagram, stepping by each length rounded up to netlink
    // alignment. It stops at any header shorter than itself or reaching past the data received.
    for (std::size_t at = 0; at + sizeof(nlmsghdr) <= size;) {
      const auto* h = reinterpret_cast<const nlmsghdr*>(buffer + at);
      if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > size - at) break;
      switch (h->nlmsg_type) {
        case RTM_NEWLINK:
        case RTM_DELLINK:
        case RTM_NEWADDR:
        case RTM_DELADDR:
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
          changed = true;
          break;
        default:
          break;
      }
      at += NLMSG_ALIGN(h->nlmsg_len);
    }
  }
  return changed;
}

}  // namespace dw::x11
