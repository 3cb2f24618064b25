// Runs one exchange on a thread of its own and waits for it no longer than its limits allow.
// A blocking network call that ignores its own time-outs (and cannot be cancelled from
// outside) is then given up: the caller gets a failed result at the deadline and goes on,
// while the abandoned thread finishes, or stays blocked, on its own; nobody ever joins it.
//
// The exchange reports its progress, and the limits follow it: from the start of a
// connection (TCP and TLS) until the request is sent, the connect limit; from then on, the
// stall limit since the last sign of life; over everything, the total limit.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace dw::platform::inet {

struct WatchLimits {
  std::chrono::steady_clock::duration connect;
  std::chrono::steady_clock::duration stall;
  std::chrono::steady_clock::duration total;
};

class ExchangeProgress {
 public:
  virtual ~ExchangeProgress() = default;
  // A (new) connection is being made: the connect limit starts again.
  virtual void Connecting() = 0;
  // The request went out, or bytes arrived: the stall limit starts again.
  virtual void Moved() = 0;
  // True once the waiter has given up: the exchange should stop as soon as it can.
  virtual bool Abandoned() const = 0;
};

class SharedProgress;

// Gives up, from any thread, every exchange that waits under it now or later: the program is
// ending, and must not wait for a server.
class WatchAbort {
 public:
  void Abort();
  bool Aborted() const { return aborted_.load(); }

 private:
  friend class SharedProgress;
  std::atomic<bool> aborted_{false};
  std::mutex mutex_;
  std::set<SharedProgress*> waiting_;
};

// The job's verdict: true when the exchange completed. It writes its output through what it
// captured, which the caller must therefore own by shared pointer.
using WatchedJob = std::function<bool(ExchangeProgress&)>;

enum class WatchOutcome {
  Completed,      // the job ended in time and returned true
  Failed,         // the job ended in time and returned false
  ConnectLimit,   // given up: no request sent within the connect limit
  StallLimit,     // given up: no sign of life within the stall limit
  TotalLimit,     // given up: the whole exchange took too long
  Aborted,        // given up: the abort signal
  TooManyHanging  // not started: too many given-up jobs still hang
};

// Runs the job, which starts in the connecting phase. While eight given-up jobs of the
// process still hang, no new one starts.
WatchOutcome RunWatched(const WatchLimits& limits, WatchAbort& abort, WatchedJob job);

// Jobs given up whose thread has not ended yet.
int HangingJobs();

}  // namespace dw::platform::inet
