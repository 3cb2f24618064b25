// The system's network as the kernel reports it (rtnetlink): links, addresses and routes
// coming and going. The shell waits on the descriptor in its poll loop and tells the program
// once a burst of messages has passed; where no such socket may be opened (some containers)
// there is simply nothing to wait on.
#pragma once

namespace dw::x11 {

class NetworkWatch {
 public:
  NetworkWatch();
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // The descriptor to wait on; -1 when the system gave none.
  int Fd() const { return fd_; }
  // Reads every message waiting, without blocking: true when any said the network changed.
  bool Drain();

 private:
  int fd_ = -1;
};

}  // namespace dw::x11
