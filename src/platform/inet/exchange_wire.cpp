#include "platform/inet/exchange_wire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace dw::platform::inet {
namespace {

constexpr char kRequestTag[] = "DWQ1";
constexpr char kResultTag[] = "DWR1";
constexpr const char* kVariables[] = {"DESKWATCH_NET_CONNECT_SECONDS",
                                      "DESKWATCH_NET_STALL_SECONDS",
                                      "DESKWATCH_NET_TOTAL_SECONDS",
                                      "DESKWATCH_INSECURE_TLS",
                                      "DESKWATCH_CA_FILE",
                                      "DESKWATCH_DEBUG",
                                      "XDG_STATE_HOME",
                                      "HOME"};

class Writer {
 public:
  explicit Writer(const char* tag) : out_(tag, 4) {}
  Writer& Number(std::uint64_t value) {
    out_ += EncodeNumber(value);
    return *this;
  }
  Writer& Bytes(const void* data, std::size_t size) {
    Number(size);
    out_.append(static_cast<const char*>(data), size);
    return *this;
  }
  Writer& String(const std::string& text) { return Bytes(text.data(), text.size()); }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what a Writer wrote; any short or inconsistent field makes every later read fail.
class Reader {
 public:
  Reader(const std::string& wire, const char* tag)
      : wire_(wire), ok_(wire.size() >= 4 && wire.compare(0, 4, tag, 4) == 0), at_(4) {}
  std::uint64_t Number() {
    if (!ok_ || wire_.size() - at_ < kNumberBytes) return Fail();
    const std::uint64_t value = DecodeNumber(wire_.data() + at_);
    at_ += kNumberBytes;
    return value;
  }
  std::string String() {
    const std::uint64_t size = Number();
    if (!ok_ || size > wire_.size() - at_) {
      Fail();
      return std::string();
    }
    std::string text = wire_.substr(at_, size);
    at_ += size;
    return text;
  }
  bool Flag() { return Number() != 0; }
  // Every field read and nothing left over.
  bool Done() const { return ok_ && at_ == wire_.size(); }

 private:
  std::uint64_t Fail() {
    ok_ = false;
    return 0;
  }
  const std::string& wire_;
  bool ok_;
  std::size_t at_;
};

void WriteCookies(Writer& out, const CarriedCookies& cookies) {
  out.String(cookies.path).String(cookies.lines);
}
void ReadCookies(Reader& in, CarriedCookies& cookies) {
  cookies.path = in.String();
  cookies.lines = in.String();
}

}  // namespace

std::string EncodeNumber(std::uint64_t value) {
  std::string bytes(kNumberBytes, '\0');
  for (std::size_t i = 0; i < kNumberBytes; ++i)
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

std::uint64_t DecodeNumber(const char* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kNumberBytes; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

CarriedEnvironment CurrentExchangeEnvironment() {
  CarriedEnvironment environment;
  for (const char* name : kVariables) {
    if (const char* value = std::getenv(name))
      environment.set.emplace_back(name, value);
    else
      environment.unset.emplace_back(name);
  }
  return environment;
}

void ApplyExchangeEnvironment(const CarriedEnvironment& environment) {
  for (const auto& [name, value] : environment.set) setenv(name.c_str(), value.c_str(), 1);
  for (const std::string& name : environment.unset) unsetenv(name.c_str());
}

std::string EncodeRequest(const ExchangeRequest& request, const CarriedEnvironment& environment,
                          const CarriedCookies& cookies) {
  Writer out(kRequestTag);
  out.Number(request.secure)
      .String(request.host)
      .Number(static_cast<std::uint64_t>(request.port))
      .String(request.path)
      .String(request.verb)
      .Number(request.http10)
      .String(request.agent)
      .String(request.proxyList)
      .String(request.headerBlock)
      .Bytes(request.body, request.body != nullptr ? request.bodyLength : 0)
      .Number(request.followRedirects)
      .Number(request.platformCookies);
  out.Number(environment.set.size());
  for (const auto& [name, value] : environment.set) out.String(name).String(value);
  out.Number(environment.unset.size());
  for (const std::string& name : environment.unset) out.String(name);
  WriteCookies(out, cookies);
  return out.Take();
}

bool DecodeRequest(const std::string& wire, ExchangeRequest& request,
                   std::vector<std::uint8_t>& bodyStorage, CarriedEnvironment& environment,
                   CarriedCookies& cookies) {
  Reader in(wire, kRequestTag);
  request = ExchangeRequest{};
  request.secure = in.Flag();
  request.host = in.String();
  const std::uint64_t port = in.Number();
  request.port = port <= 65535 ? static_cast<int>(port) : 0;
  request.path = in.String();
  request.verb = in.String();
  request.http10 = in.Flag();
  request.agent = in.String();
  request.proxyList = in.String();
  request.headerBlock = in.String();
  const std::string body = in.String();
  bodyStorage.assign(body.begin(), body.end());
  request.body = bodyStorage.empty() ? nullptr : bodyStorage.data();
  request.bodyLength = bodyStorage.size();
  request.followRedirects = in.Flag();
  request.platformCookies = in.Flag();
  // Only the variables the exchange reads are taken; each is at least a count's worth of
  // bytes on the wire, so a count larger than that is garbage.
  environment = CarriedEnvironment{};
  const std::uint64_t setCount = in.Number();
  for (std::uint64_t i = 0; i < setCount && i < std::size(kVariables); ++i) {
    std::string name = in.String();
    std::string value = in.String();
    environment.set.emplace_back(std::move(name), std::move(value));
  }
  const std::uint64_t unsetCount = in.Number();
  for (std::uint64_t i = 0; i < unsetCount && i < std::size(kVariables); ++i)
    environment.unset.push_back(in.String());
  ReadCookies(in, cookies);
  if (setCount > std::size(kVariables) || unsetCount > std::size(kVariables) || !in.Done())
    return false;
  for (const auto& entry : environment.set)
    if (std::find(std::begin(kVariables), std::end(kVariables), entry.first) ==
        std::end(kVariables))
      return false;
  for (const std::string& name : environment.unset)
    if (std::find(std::begin(kVariables), std::end(kVariables), name) == std::end(kVariables))
      return false;
  return true;
}

std::string EncodeResult(const ExchangeResult& result, const CarriedCookies& cookies) {
  Writer out(kResultTag);
  out.Number(result.ok)
      .Bytes(result.body.data(), result.body.size())
      .String(result.headers)
      .Number(static_cast<std::uint64_t>(result.failure.reason))
      .String(result.failure.detail);
  WriteCookies(out, cookies);
  return out.Take();
}

bool DecodeResult(const std::string& wire, ExchangeResult& result, CarriedCookies& cookies) {
  Reader in(wire, kResultTag);
  result = ExchangeResult{};
  result.ok = in.Flag();
  const std::string body = in.String();
  result.body.assign(body.begin(), body.end());
  result.headers = in.String();
  const std::uint64_t reason = in.Number();
  result.failure.detail = in.String();
  ReadCookies(in, cookies);
  if (!in.Done() || reason > static_cast<std::uint64_t>(InetFailure::Other)) {
    result = ExchangeResult{};
    return false;
  }
  result.failure.reason = static_cast<InetFailure>(reason);
  return true;
}

}  // namespace dw::platform::inet
