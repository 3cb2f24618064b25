// deskwatch-net: runs HTTP(S) exchanges for the widget, so that the widget never maps libcurl
// and its TLS, LDAP, Kerberos and SSH libraries itself (exchange_wire.h says why, and what
// crosses the pipe). Reads request records on standard input and writes a result record for
// each on standard output. Started by the widget, never by hand.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

#include "platform/inet/cookie_store.h"
#include "platform/inet/curl_exchange.h"
#include "platform/inet/curl_library.h"
#include "platform/inet/exchange_wire.h"

namespace {

// A request is a header block, a body and the cookie store: far below this.
constexpr std::uint64_t kMaxRequestBytes = std::uint64_t{64} << 20;

bool ReadExactly(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One record: its length, then its bytes. False at the end of the input (the widget is done
// with this helper) or on anything else.
bool ReadRecord(int fd, std::string& out) {
  char length[dw::platform::inet::kNumberBytes];
  if (!ReadExactly(fd, length, sizeof length)) return false;
  const std::uint64_t size = dw::platform::inet::DecodeNumber(length);
  if (size > kMaxRequestBytes) return false;
  out.assign(static_cast<std::size_t>(size), '\0');
  return ReadExactly(fd, out.data(), out.size());
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteRecord(int fd, const std::string& data) {
  return WriteAll(fd, dw::platform::inet::EncodeNumber(data.size())) && WriteAll(fd, data);
}

}  // namespace

int main() {
  using namespace dw::platform::inet;
  std::signal(SIGPIPE, SIG_IGN);
  // The library loads while the first request arrives (the widget starts a helper before it
  // has one to give).
  StartLoadingCurl();
  // One exchange after another, as the widget asks, until it closes its end: it does once
  // the helper has been idle a moment, and the system does when the widget ends.
  for (std::string wire; ReadRecord(STDIN_FILENO, wire);) {
    ExchangeRequest request;
    NetSettings settings;
    CarriedCookies cookies;
    if (!DecodeRequest(wire, request, settings, cookies)) return 2;
    wire = std::string();
    if (request.platformCookies) CarryCookiesIn(cookies.path, cookies.lines);
    const ExchangeResult result = PerformExchange(request, settings);
    CarriedCookies after;
    if (request.platformCookies) CarryCookiesOut(after.path, after.lines);
    if (!WriteRecord(STDOUT_FILENO, EncodeResult(result, after))) return 3;
  }
  return 0;
}
