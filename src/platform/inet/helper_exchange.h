// Exchanges run in the network helper (deskwatch-net), so the widget itself never maps
// libcurl and the TLS stack behind it. The first exchange starts the first helper: nothing
// of the network loads while the widget builds and shows its window. A helper that has
// answered stays a moment for the next exchange (the weather's icon follows its page at
// once), then it is told to end; the next refresh starts a new one. The cookies of the platform
// store travel through the widget from one helper to the next.
//
// A helper that crashes, answers nonsense or more than the cap allows, or outlives the
// exchange's time-outs gives a failed exchange, as a broken connection would; every helper
// is waited for, so none is left behind as a zombie.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/inet/exchange.h"
#include "platform/inet/exchange_wire.h"

namespace dw::platform::inet {

class HelperExchanges {
 public:
  explicit HelperExchanges(std::string helperPath);
  ~HelperExchanges();
  HelperExchanges(const HelperExchanges&) = delete;
  HelperExchanges& operator=(const HelperExchanges&) = delete;

  // Blocks until the helper answers, fails or is ended; thread-safe.
  ExchangeResult Perform(const ExchangeRequest& request);
  // Ends every running helper and fails every later exchange with Abandoned; returns at once.
  void Abort();

 private:
  struct Child {
    pid_t pid = -1;
    int fd = -1;  // the widget's end of the socket pair: requests out, results in
  };
  Child Spawn();
  // A helper that answered waits for the next exchange until the retiring thread ends it.
  void Park(Child child);
  void Retire(unsigned long generation);
  void JoinRetiring();
  static void Reap(Child& child);
  // Ends a helper an exchange was using at once, and waits for it.
  void Discard(Child& child);

  const std::string helperPath_;
  std::mutex mutex_;
  std::condition_variable idleChanged_;
  bool aborted_ = false;
  std::set<pid_t> running_;  // every helper not yet waited for: Abort ends them
  Child idle_;               // answered, waiting for the next exchange
  unsigned long idleGeneration_ = 0;
  CarriedCookies cookies_;
  std::mutex retiringMutex_;  // guards retiring_ alone
  std::thread retiring_;
};

}  // namespace dw::platform::inet
