// One HTTP(S) exchange on a libcurl easy handle: everything the session, connection and
// request handles recorded, performed at send time.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/inet.h"

namespace dw::platform::inet {

class AbortSignal;

struct ExchangeRequest {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string path;  // as the caller wrote it, starting with "/"
  std::string verb;
  bool http10 = false;
  std::string agent;
  std::string proxyList;  // the session's list; empty: direct
  std::string headerBlock;
  const std::uint8_t* body = nullptr;
  std::size_t bodyLength = 0;
  bool followRedirects = true;
  bool platformCookies = true;
  AbortSignal* abort = nullptr;  // ends the exchange early when it fires; null: none
};

struct ExchangeResult {
  bool ok = false;  // a complete response arrived within the time-outs and the cap
  std::vector<std::uint8_t> body;
  std::string headers;      // final response: status line and header lines, each ended by CR LF
  InetFailureInfo failure;  // why not ok
};

// With DESKWATCH_DEBUG=1 in the environment, one line per exchange goes to stderr: host,
// path, status, body bytes, milliseconds, and the failure with curl's and the TLS library's
// words.
ExchangeResult PerformExchange(const ExchangeRequest& request);
// The portable reason for a curl result code; `connected` says whether the connection (TCP
// and TLS) had been made, `stalled` whether the stall watch gave up.
InetFailure FailureOf(CURLcode code, bool connected, bool stalled, long osErrno);

// "scheme://host:port/path" with the bytes curl cannot take in a URL percent-encoded.
std::string ExchangeUrl(const ExchangeRequest& request);
// Host names the backend connects to: letters, digits, ".", "-" and "_".
bool IsAcceptableHost(const std::string& host);

}  // namespace dw::platform::inet
