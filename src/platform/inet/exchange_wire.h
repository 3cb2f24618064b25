// The exchange as it travels between the widget and its network helper (deskwatch-net): the
// request with the settings the environment gave at send time and the cookies the widget
// carries for the platform store; back, the result and the store's cookies afterwards. One
// byte string each way; a record that does not decode is no answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/inet/exchange.h"

namespace dw::platform::inet {

// The platform cookie store between exchanges: the file it belongs to and every cookie it
// holds (session cookies too), as curl lists them.
struct CarriedCookies {
  std::string path;
  std::string lines;
};

// The environment variables an exchange reads, with their values at send time.
struct CarriedEnvironment {
  std::vector<std::pair<std::string, std::string>> set;  // name, value
  std::vector<std::string> unset;
};

// The variables the exchange code reads, as this process has them now.
CarriedEnvironment CurrentExchangeEnvironment();
// Makes this process's environment say the same (the helper, before its exchange).
void ApplyExchangeEnvironment(const CarriedEnvironment& environment);

std::string EncodeRequest(const ExchangeRequest& request, const CarriedEnvironment& environment,
                          const CarriedCookies& cookies);
// request.body points into bodyStorage; request.abort is null.
bool DecodeRequest(const std::string& wire, ExchangeRequest& request,
                   std::vector<std::uint8_t>& bodyStorage, CarriedEnvironment& environment,
                   CarriedCookies& cookies);

std::string EncodeResult(const ExchangeResult& result, const CarriedCookies& cookies);
bool DecodeResult(const std::string& wire, ExchangeResult& result, CarriedCookies& cookies);

// Numbers and lengths take 8 bytes, least significant first: inside a record, and before
// each record on the socket between the widget and its helper.
inline constexpr std::size_t kNumberBytes = 8;
std::string EncodeNumber(std::uint64_t value);
// From the kNumberBytes bytes at `bytes`.
std::uint64_t DecodeNumber(const char* bytes);

}  // namespace dw::platform::inet
