// DESKWATCH_DEBUG=1: one line per web exchange on standard error, the same from every
// backend: "deskwatch: GET host:port/path -> 200, 1234 bytes, 56 ms", or for one that failed
// "... -> failed (reason: the backend's or the TLS library's words), 0 bytes, 41 ms".
#pragma once

#include <chrono>

#include "platform/inet/exchange.h"

namespace dw::platform::inet {

void LogExchange(const ExchangeRequest& request, const ExchangeResult& result,
                 std::chrono::steady_clock::duration took);

}  // namespace dw::platform::inet
