// Runs one exchange on a thread of its own and waits for it no longer than its limits allow.
// A blocking network call that ignores its own time-outs (and cannot be cancelled from
// outside) is then given up: the caller gets a failed result at the deadline and goes on,
// while the abandoned thread finishes, or stays blocked, on its own; nobody ever joins it.
//
// The exchange reports its progress, and the limits follow it: from the start of a
// connection (TCP and TLS) until the request is sent, the connect limit; from then on, the
// stall limit since the last sign of life; over everything, the total limit.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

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

// The job's result type: true when the exchange completed. It writes its output through
// what it captured, which the caller must therefore own by shared pointer.
using WatchedJob = std::function<bool(ExchangeProgress&)>;

// True when the job finished within the limits and returned true. The job is started
// in the connecting phase. While eight given-up jobs of the process still hang, no new one
// starts: the result is false at once.
bool RunWatched(const WatchLimits& limits, WatchedJob job);

// Jobs given up whose thread has not ended yet.
int HangingJobs();

}  // namespace dw::platform::inet
