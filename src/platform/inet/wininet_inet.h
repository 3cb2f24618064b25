// The inet operations on WinINet: what the application hands to the web layer on Windows.
//
// Certificates are checked against the system's certificate store (where Windows users and
// their administrators install extra authorities), host name included, whatever security
// flags the request sets; cookies live in WinINet's own store; a session without a proxy of
// its own takes the system's proxy settings.
//
// The environment is read at every exchange (net_settings.h): the time-outs,
// DESKWATCH_INSECURE_TLS and DESKWATCH_DEBUG.
#pragma once

#include <memory>

#include "platform/inet.h"

namespace dw::platform {

std::unique_ptr<Inet> MakeWinInet();

}  // namespace dw::platform
