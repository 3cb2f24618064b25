// Exchanges run in the network helper (deskwatch-net), one short-lived process per exchange,
// so the widget itself never maps libcurl and the TLS stack behind it. One helper is started
// ahead, when the runner is made, so that its libraries load while the widget builds its
// window; it takes the first exchange. The cookies of the platform store travel through the
// widget from one exchange to the next.
//
// A helper that crashes, answers nonsense or more than the cap allows, or outlives the
// exchange's time-outs gives a failed exchange, as a broken connection would; every helper
// is waited for, so none is left behind as a zombie.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <set>
#include <string>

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
    int fd = -1;  // the widget's end of the socket pair: request out, result in
  };
  Child Spawn();
  static void Reap(Child& child);

  const std::string helperPath_;
  std::mutex mutex_;
  bool aborted_ = false;
  std::set<pid_t> running_;
  Child ahead_;  // started before it is needed; -1 once taken
  CarriedCookies cookies_;
};

}  // namespace dw::platform::inet
