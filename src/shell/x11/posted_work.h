// Work handed to the GUI thread from other threads: a queue behind a lock and an eventfd
// that the event loop polls, so the loop wakes as soon as something is posted.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace dw::x11 {

class PostedWork {
 public:
  PostedWork();
  ~PostedWork();
  PostedWork(const PostedWork&) = delete;
  PostedWork& operator=(const PostedWork&) = delete;

  // Any thread.
  void Post(std::function<void()> work);
  // The descriptor that becomes readable while work is queued (-1 if none could be made;
  // then RunQueued must be called on every turn of the loop).
  int Fd() const { return fd_; }
  // GUI thread: runs what was queued, in order, as long as `go_on()` says so; work posted
  // while it runs waits for the next call. Returns how many pieces ran.
  int RunQueued(const std::function<bool()>& goOn);

 private:
  int fd_ = -1;
  std::mutex lock_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace dw::x11
