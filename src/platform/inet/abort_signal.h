// Lets another thread end the exchanges of one backend at once: every socket they have open
// is shut down, which wakes curl from its wait at the next instant, and every later exchange
// fails before it connects. Closing the program must not wait for a server.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <set>

namespace dw::platform::inet {

class AbortSignal {
 public:
  // Thread-safe; for good: the backend is ending.
  void Abort();
  bool Aborted() const { return aborted_.load(std::memory_order_relaxed); }

  // curl's socket callbacks, so that the signal knows which sockets are open. A socket is
  // closed under the same lock that Abort shuts sockets down with: a number shut down is
  // never one that has meanwhile been reused.
  static curl_socket_t OpenSocket(void* signal, curlsocktype purpose, curl_sockaddr* address);
  static int CloseSocket(void* signal, curl_socket_t socket);

 private:
  std::atomic<bool> aborted_{false};
  std::mutex lock_;
  std::set<curl_socket_t> open_;
};

}  // namespace dw::platform::inet
