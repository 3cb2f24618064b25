#include "platform/inet/watched_exchange.h"

#include <condition_variable>
#include <thread>

namespace dw::platform::inet {
namespace {

using Clock = std::chrono::steady_clock;

// Exchanges given up while their thread still hangs. Past this many, new exchanges fail at
// once instead of adding threads without end while a server keeps them all hanging.
constexpr int kMaxHanging = 8;
std::atomic<int> hanging{0};

}  // namespace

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

  void Abort() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      aborted_ = true;
    }
    changed_.notify_all();
  }

  // Waits until the job is done, a limit passes or the abort signal comes; all but the
  // first abandon the job.
  WatchOutcome Wait(const WatchLimits& limits, WatchAbort& abort) {
    {
      std::lock_guard<std::mutex> lock(abort.mutex_);
      abort.waiting_.insert(this);
    }
    if (abort.Aborted()) Abort();  // an abort that came before the registration
    const WatchOutcome outcome = WaitRegistered(limits);
    std::lock_guard<std::mutex> lock(abort.mutex_);
    abort.waiting_.erase(this);
    return outcome;
  }

 private:
  WatchOutcome WaitRegistered(const WatchLimits& limits) {
    std::unique_lock<std::mutex> lock(mutex_);
    const Clock::time_point end = start_ + limits.total;
    for (;;) {
      if (done_) return ok_ ? WatchOutcome::Completed : WatchOutcome::Failed;
      WatchOutcome outcome = WatchOutcome::Aborted;
      const Clock::time_point phaseEnd = lastMark_ + (connecting_ ? limits.connect : limits.stall);
      const Clock::time_point deadline = phaseEnd < end ? phaseEnd : end;
      if (!aborted_ && Clock::now() < deadline) {
        // Woken by the end of the job or the abort signal; progress merely moves the next
        // deadline on, which the loop sees when the current one passes.
        changed_.wait_until(lock, deadline);
        continue;
      }
      if (!aborted_)
        outcome = deadline == end ? WatchOutcome::TotalLimit
                  : connecting_   ? WatchOutcome::ConnectLimit
                                  : WatchOutcome::StallLimit;
      abandoned_ = true;
      ++hanging;
      return outcome;
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point lastMark_ = start_;
  bool connecting_ = true;
  bool done_ = false;
  bool ok_ = false;
  bool abandoned_ = false;
  bool aborted_ = false;
};

void WatchAbort::Abort() {
  aborted_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  for (SharedProgress* progress : waiting_) progress->Abort();
}

int HangingJobs() {
  return hanging.load();
}

WatchOutcome RunWatched(const WatchLimits& limits, WatchAbort& abort, WatchedJob job) {
  if (abort.Aborted()) return WatchOutcome::Aborted;
  if (hanging.load() >= kMaxHanging) return WatchOutcome::TooManyHanging;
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
    return WatchOutcome::Failed;  // no thread to be had: the exchange fails like any other
  }
  return shared->Wait(limits, abort);
}

}  // namespace dw::platform::inet
