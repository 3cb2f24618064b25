#include "shell/x11/posted_work.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace dw::x11 {

PostedWork::PostedWork() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PostedWork::~PostedWork() {
  if (fd_ >= 0) close(fd_);
}

void PostedWork::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back(std::move(work));
  }
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    // The counter only saturates after 2^64 - 2 posts nobody ran; a full counter still reads
    // as readable, which is all the loop needs.
    [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
  }
}

int PostedWork::RunQueued(const std::function<bool()>& goOn) {
  if (fd_ >= 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(fd_, &count, sizeof count);
  }
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(lock_);
    batch.swap(queue_);
  }
  int ran = 0;
  for (auto& work : batch) {
    if (!goOn()) break;
    work();
    ++ran;
  }
  return ran;
}

}  // namespace dw::x11
