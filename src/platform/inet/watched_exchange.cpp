#include "platform/inet/watched_exchange.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dw::platform::inet {
namespace {

using Clock = std::chrono::steady_clock;

// Exchanges given up while their thread still hangs. Past this many, new exchanges fail at
// once instead of adding threads without end while a server keeps them all hanging.
constexpr int kMaxHanging = 8;
std::atomic<int> hanging{0};

// Shared by the waiter and the job's thread; whichever lets go last frees it.
class SharedProgress final : public ExchangeProgress {
 public:
  void Connecting() override {
    std::lock_guard<std::mutex> lock(mutex_);
    connecting_ = true;
    lastMark_ = Clock::now();
  }
  void Moved() override {
    std::lock_guard<std::mutex> lock(mutex_);
    connecting_ = false;
    lastMark_ = Clock::now();
  }
  bool Abandoned() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
  }

  void Finish(bool ok) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
      ok_ = ok;
      if (abandoned_) --hanging;
    }
    changed_.notify_all();
  }

  // Waits until the job is done or a limit passes; the latter abandons the job.
  bool Wait(const WatchLimits& limits) {
    std::unique_lock<std::mutex> lock(mutex_);
    const Clock::time_point end = start_ + limits.total;
    for (;;) {
      if (done_) return ok_;
      const Clock::time_point phaseEnd = lastMark_ + (connecting_ ? limits.connect : limits.stall);
      const Clock::time_point deadline = phaseEnd < end ? phaseEnd : end;
      if (Clock::now() >= deadline) {
        abandoned_ = true;
        ++hanging;
        return false;
      }
      // Woken by the end of the job only; progress merely moves the next deadline on, which
      // the loop sees when the current one passes.
      changed_.wait_until(lock, deadline);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point lastMark_ = start_;
  bool connecting_ = true;
  bool done_ = false;
  bool ok_ = false;
  bool abandoned_ = false;
};

}  // namespace

int HangingJobs() {
  return hanging.load();
}

bool RunWatched(const WatchLimits& limits, WatchedJob job) {
  if (hanging.load() >= kMaxHanging) return false;
  auto shared = std::make_shared<SharedProgress>();
  try {
    std::thread([shared, job = std::move(job)]() mutable {
      bool ok = false;
      try {
        ok = job(*shared);
      } catch (...) {
        ok = false;
      }
      // The job's captures go before the waiter hears of the end, so that nothing of the
      // exchange outlives a completed call.
      job = nullptr;
      shared->Finish(ok);
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the exchange fails like any other
  }
  return shared->Wait(limits);
}

}  // namespace dw::platform::inet
