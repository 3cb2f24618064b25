// The inet handles on WinINet: the handle table (handle_table.h), whose exchanges run each on
// a thread of its own under a watchdog (a TLS handshake that never ends blocks WinINet
// whatever its time-outs, and no handle closed from outside releases it).
#include "platform/inet/wininet_inet.h"

#include <chrono>
#include <memory>

#include "platform/inet/exchange_log.h"
#include "platform/inet/handle_table.h"
#include "platform/inet/net_settings.h"
#include "platform/inet/watched_exchange.h"
#include "platform/inet/wininet_exchange.h"

namespace dw::platform {
namespace {

InetFailureInfo FailureOf(inet::WatchOutcome outcome, const inet::WinExchangeResult& result) {
  switch (outcome) {
    case inet::WatchOutcome::Completed:
      return {InetFailure::None, std::string()};
    case inet::WatchOutcome::Failed:
      return inet::FailureOfExchange(result);
    case inet::WatchOutcome::ConnectLimit:
      return {InetFailure::CannotConnect, "no connection within the connect time-out"};
    case inet::WatchOutcome::StallLimit:
      return {InetFailure::TimedOut, "the answer stalled"};
    case inet::WatchOutcome::TotalLimit:
      return {InetFailure::TimedOut, "the whole exchange took too long"};
    case inet::WatchOutcome::Aborted:
      return {InetFailure::Abandoned, std::string()};
    case inet::WatchOutcome::TooManyHanging:
      return {InetFailure::Other, "too many earlier exchanges still hang"};
  }
  return {InetFailure::Other, std::string()};
}

class WinInet final : public inet::HandleTable {
 public:
  void Abandon() override { abort_.Abort(); }

 private:
  inet::ExchangeResult Perform(const inet::ExchangeRequest& request) override {
    // The exchange gets copies of everything: it may outlive this call.
    auto exchange = std::make_shared<inet::ExchangeRequest>(request);
    const inet::NetSettings settings = inet::ReadNetSettings();
    auto result = std::make_shared<inet::WinExchangeResult>();
    const inet::WatchLimits limits{std::chrono::seconds(settings.connectSeconds),
                                   std::chrono::seconds(settings.stallSeconds),
                                   std::chrono::seconds(settings.totalSeconds)};
    const auto start = std::chrono::steady_clock::now();
    const inet::WatchOutcome outcome = inet::RunWatched(
        limits, abort_, [exchange, settings, result](inet::ExchangeProgress& progress) {
          return inet::PerformWinExchange(*exchange, settings, progress, *result);
        });
    // The result is the job's until the job has ended: read only after a completed or failed
    // run, never after the watchdog gave up on it.
    const bool ended =
        outcome == inet::WatchOutcome::Completed || outcome == inet::WatchOutcome::Failed;
    inet::ExchangeResult answer;
    answer.failure = FailureOf(outcome, ended ? *result : inet::WinExchangeResult());
    if (outcome == inet::WatchOutcome::Completed) {
      answer.ok = true;
      answer.body = std::move(result->body);
      answer.headers = std::move(result->headers);
    }
    if (settings.debug)
      inet::LogExchange(request, answer, std::chrono::steady_clock::now() - start);
    return answer;
  }

  inet::WatchAbort abort_;
};

}  // namespace

std::unique_ptr<Inet> MakeWinInet() {
  return std::make_unique<WinInet>();
}

}  // namespace dw::platform
