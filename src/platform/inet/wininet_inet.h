// The inet operations on WinINet: what the application hands to the web layer on Windows.
//
// Certificates are checked against the system's certificate store (where Windows users and
// their administrators install extra authorities), host name included, whatever security
// flags the request sets; cookies live in WinINet's own store; a session without a proxy of
// its own takes the system's proxy settings.
//
// Environment read at every exchange:
//   DESKWATCH_INSECURE_TLS=1     no certificate or host name verification
//   DESKWATCH_DEBUG=1            one line per exchange on stderr
//   DESKWATCH_NET_CONNECT_SECONDS, DESKWATCH_NET_STALL_SECONDS, DESKWATCH_NET_TOTAL_SECONDS
//                                shorter time-outs, for tests only (defaults 15, 30, 120)
#pragma once

#include <memory>

#include "platform/inet.h"

namespace dw::platform {

std::unique_ptr<Inet> MakeWinInet();

}  // namespace dw::platform
