// One HTTP(S) exchange on WinINet, start to finish on the calling thread: session,
// connection, request, send, the whole body, the final response's headers, close. Everything
// it needs is owned by the request, so that the exchange may outlive whoever asked for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inet.h"
#include "platform/inet/exchange.h"
#include "platform/inet/net_settings.h"
#include "platform/inet/watched_exchange.h"

namespace dw::platform::inet {

struct WinExchangeResult {
  std::vector<std::uint8_t> body;
  std::string headers;  // status line and header lines, each ended by CR LF
  // Why a failed exchange failed: the system's error code, when it gave one, and what the
  // exchange itself found.
  std::uint32_t error = 0;
  bool timedOut = false;   // the failed call had run for as long as its time-out
  bool tooLarge = false;   // the body passed the cap
  bool redirects = false;  // too many redirects, or one to no usable target
};

// Why a failed exchange failed, in the seam's words, with WinINet's code and text.
InetFailureInfo FailureOfExchange(const WinExchangeResult& result);

// True when a complete response arrived within the cap. The time-outs of the settings are
// set on the request; the progress hears of every step, and an abandoned exchange stops at
// the next one it can.
bool PerformWinExchange(const ExchangeRequest& request, const NetSettings& settings,
                        ExchangeProgress& progress, WinExchangeResult& result);

}  // namespace dw::platform::inet
