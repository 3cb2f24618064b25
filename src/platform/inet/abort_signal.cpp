/*
 * Shuts down, from another thread, every socket curl has open for one backend; curl's open and
 * close callbacks keep the socket set under the same lock Abort takes, and the flag stops new
 * sockets.
 */
#include "platform/inet/abort_signal.h"

#include <sys/socket.h>
#include <unistd.h>

namespace dw::platform::inet {

void AbortSignal::Abort() {
  std::lock_guard<std::mutex> guard(lock_);
  // Set under the lock: a later OpenSocket sees the flag and refuses, and an earlier one's socket
  // is already in the set.
  aborted_.store(true, std::memory_order_relaxed);
  for (curl_socket_t socket : open_) shutdown(socket, SHUT_RDWR);
}

curl_socket_t AbortSignal::OpenSocket(void* signal, curlsocktype, curl_sockaddr* address) {
  auto* self = static_cast<AbortSignal*>(signal);
  std::lock_guard<std::mutex> guard(self->lock_);
  if (self->Aborted()) return CURL_SOCKET_BAD;
  const curl_socket_t socket =
      ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket != CURL_SOCKET_BAD) self->open_.insert(socket);
  return socket;
}

int AbortSignal::CloseSocket(void* signal, curl_socket_t socket) {
  auto* self = static_cast<AbortSignal*>(signal);
  std::lock_guard<std::mutex> guard(self->lock_);
  self->open_.erase(socket);
  return close(socket);
}

}  // namespace dw::platform::inet
