// One HTTP(S) exchange on a libcurl easy handle, as the network helper runs it: everything
// the session, connection and request handles recorded, performed with the settings the
// widget's environment gave at send time.
#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/inet.h"
#include "platform/inet/exchange.h"
#include "platform/inet/net_settings.h"

namespace dw::platform::inet {

// With settings.debug, one line per exchange goes to stderr (exchange_log.h), with curl's
// and the TLS library's words for a failure.
ExchangeResult PerformExchange(const ExchangeRequest& request, const NetSettings& settings);
// The portable reason for a curl result code; `connected` says whether the connection (TCP
// and TLS) had been made. Only the stall watch aborts an exchange by its callback.
InetFailure FailureOf(CURLcode code, bool connected, long osErrno);

// "scheme://host:port/path" with the bytes curl cannot take in a URL percent-encoded.
std::string ExchangeUrl(const ExchangeRequest& request);

}  // namespace dw::platform::inet
