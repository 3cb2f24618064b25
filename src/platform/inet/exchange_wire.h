// The network helper's wire format: how an exchange travels between the widget and
// deskwatch-net, the program that runs it (net_helper_main.cpp; the widget's side is
// helper_exchange.h).
//
// Why a process of its own: libcurl brings its TLS, LDAP, Kerberos and SSH libraries along.
// Mapped into the widget they would weigh on it for as long as it runs, and loading them is
// most of what the dynamic loader does at start (curl_library.h). In the helper they live
// only as long as the exchanges of one weather refresh; a helper that crashes, hangs or
// answers nonsense is a failed exchange, never a widget that dies or hangs; and Abandon ends
// a helper at once (SIGKILL) instead of waiting for a server.
//
// The pipe is a socket pair whose other end is the helper's standard input and output. The
// widget writes one request record and the helper answers it with one result record, then
// the next, until the widget closes its end. Nothing else crosses it.
//
//   frame    the record's length (a number), then the record
//   number   8 bytes, least significant first; a flag is a number, 1 or 0
//   bytes    their length (a number), then the bytes; every text is bytes
//
//   request record, widget to helper (RequestFields below):
//     "DWQ2"
//     the exchange (exchange.h): secure, host, port, path, verb, http10, agent, proxyList,
//       headerBlock, body, followRedirects, platformCookies
//     the settings (net_settings.h) as the widget's environment gives them at send time:
//       connectSeconds, stallSeconds, totalSeconds, bodyCap, verifyTls, extraCaFile, debug,
//       cookieFile
//     the carried cookies: path, lines
//   result record, helper to widget (ResultFields below):
//     "DWR2"
//     ok, body, headers, failure reason, failure detail
//     the carried cookies after the exchange: path, lines
//
// The settings travel typed and the helper runs on them alone: its own environment is the
// widget's as it was when the helper started, which may be a while before the exchange. The
// platform cookie store lives in the helper's memory, and a helper serves only a moment; so
// after each exchange its cookies (session ones too) go back to the widget, which hands
// them to the next helper with the next request. A record that does not decode, cut short,
// with bytes left over or a value out of range, is no request and no answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/inet/exchange.h"
#include "platform/inet/net_settings.h"

namespace dw::platform::inet {

// The platform cookie store between exchanges: the file it belongs to and every cookie it
// holds (session cookies too), as curl lists them.
struct CarriedCookies {
  std::string path;
  std::string lines;
};

inline constexpr char kRequestTag[] = "DWQ2";
inline constexpr char kResultTag[] = "DWR2";

// The fields of each record in their order, for writing and reading alike: io.Field(x) for
// each in turn, with the objects const when writing.
template <typename Io, typename Request, typename Settings, typename Cookies>
void RequestFields(Io& io, Request& request, Settings& settings, Cookies& cookies) {
  io.Field(request.secure)
      .Field(request.host)
      .Field(request.port)
      .Field(request.path)
      .Field(request.verb)
      .Field(request.http10)
      .Field(request.agent)
      .Field(request.proxyList)
      .Field(request.headerBlock)
      .Field(request.body)
      .Field(request.followRedirects)
      .Field(request.platformCookies);
  io.Field(settings.connectSeconds)
      .Field(settings.stallSeconds)
      .Field(settings.totalSeconds)
      .Field(settings.bodyCap)
      .Field(settings.verifyTls)
      .Field(settings.extraCaFile)
      .Field(settings.debug)
      .Field(settings.cookieFile);
  io.Field(cookies.path).Field(cookies.lines);
}

template <typename Io, typename Result, typename Cookies>
void ResultFields(Io& io, Result& result, Cookies& cookies) {
  io.Field(result.ok)
      .Field(result.body)
      .Field(result.headers)
      .Field(result.failure.reason)
      .Field(result.failure.detail);
  io.Field(cookies.path).Field(cookies.lines);
}

std::string EncodeRequest(const ExchangeRequest& request, const NetSettings& settings,
                          const CarriedCookies& cookies);
bool DecodeRequest(const std::string& wire, ExchangeRequest& request, NetSettings& settings,
                   CarriedCookies& cookies);

std::string EncodeResult(const ExchangeResult& result, const CarriedCookies& cookies);
bool DecodeResult(const std::string& wire, ExchangeResult& result, CarriedCookies& cookies);

// Numbers and lengths: inside a record, and before each record on the socket.
inline constexpr std::size_t kNumberBytes = 8;
std::string EncodeNumber(std::uint64_t value);
// From the kNumberBytes bytes at `bytes`.
std::uint64_t DecodeNumber(const char* bytes);

}  // namespace dw::platform::inet
