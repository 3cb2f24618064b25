// One HTTP(S) exchange as every backend runs it: what the session, connection and request
// handles recorded (handle_table.h), handed over whole at send time, and what came back. The
// libcurl backend runs it in the network helper (curl_exchange.h, exchange_wire.h), the
// WinINet one on a watched thread (wininet_exchange.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inet.h"

namespace dw::platform::inet {

struct ExchangeRequest {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string path;  // as the caller wrote it, starting with "/"
  std::string verb;
  bool http10 = false;  // HTTP/1.0 asked for; else HTTP/1.1
  std::string agent;
  std::string proxyList;  // the session's list; empty: direct (WinINet: the system's settings)
  std::string headerBlock;
  std::vector<std::uint8_t> body;
  bool followRedirects = true;
  bool platformCookies = true;
};

struct ExchangeResult {
  bool ok = false;  // a complete response arrived within the time-outs and the cap
  std::vector<std::uint8_t> body;
  std::string headers;      // final response: status line and header lines, each ended by CR LF
  InetFailureInfo failure;  // why not ok
};

// Host names the backends connect to: letters, digits, ".", "-" and "_" (no user part, no
// port, no path that a URL parser might read into it).
bool IsAcceptableHost(const std::string& host);

}  // namespace dw::platform::inet
