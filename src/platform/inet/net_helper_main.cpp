// deskwatch-net: runs one HTTP(S) exchange for the widget and ends. The widget never maps
// libcurl and its TLS, LDAP, Kerberos and SSH libraries itself; they live only as long as an
// exchange. Reads one request record on standard input (to its end), writes one result
// record on standard output. Started by the widget, never by hand.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/inet/cookie_store.h"
#include "platform/inet/curl_library.h"
#include "platform/inet/exchange.h"
#include "platform/inet/exchange_wire.h"

namespace {

// A request is a header block, a body and the cookie store: far below this.
constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;

bool ReadAll(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (out.size() + static_cast<std::size_t>(n) > kMaxRequestBytes) return false;
    out.append(buffer, static_cast<std::size_t>(n));
  }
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

}  // namespace

int main() {
  using namespace dw::platform::inet;
  // The widget gone, nobody wants the answer.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::signal(SIGPIPE, SIG_IGN);
  // The library loads while the request arrives (the widget starts a helper before it has
  // one to give).
  StartLoadingCurl();
  std::string wire;
  if (!ReadAll(STDIN_FILENO, wire)) return 2;
  ExchangeRequest request;
  std::vector<std::uint8_t> body;
  CarriedEnvironment environment;
  CarriedCookies cookies;
  if (!DecodeRequest(wire, request, body, environment, cookies)) return 2;
  wire = std::string();
  // The library's own start has read the environment by now; the exchange reads it next.
  Curl();
  ApplyExchangeEnvironment(environment);
  if (request.platformCookies) CarryCookiesIn(cookies.path, cookies.lines);
  const ExchangeResult result = PerformExchange(request);
  CarriedCookies after;
  if (request.platformCookies) CarryCookiesOut(after.path, after.lines);
  return WriteAll(STDOUT_FILENO, EncodeResult(result, after)) ? 0 : 3;
}
