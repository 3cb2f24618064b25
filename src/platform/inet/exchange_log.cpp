/*
 * Writes one line per exchange to stderr: verb, host, port and path, then the status code or the
 * failure reason with its detail, the body size and the time taken.
 */
#include "platform/inet/exchange_log.h"

#include <cstdio>
#include <string>

namespace dw::platform::inet {
namespace {

const char* FailureName(InetFailure failure) {
  switch (failure) {
    case InetFailure::None:
      return "none";
    case InetFailure::NoNetwork:
      return "no network";
    case InetFailure::CannotConnect:
      return "cannot connect";
    case InetFailure::Certificate:
      return "certificate not trusted";
    case InetFailure::TimedOut:
      return "timed out";
    case InetFailure::Broken:
      return "connection broken";
    case InetFailure::TooLarge:
      return "too large";
    case InetFailure::Abandoned:
      return "abandoned";
    case InetFailure::Other:
      // Other, and any value not listed, falls through to the generic word.
      break;
  }
  return "failed";
}

}  // namespace

void LogExchange(const ExchangeRequest& request, const ExchangeResult& result,
                 std::chrono::steady_clock::duration took) {
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  // At most 200 path bytes, with control bytes turned to '?', so one exchange stays on one log
  // line.
  std::string path = request.path.substr(0, 200);
  for (char& c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  std::string outcome;
  if (result.ok) {
    const std::string status = result.headers.substr(0, result.headers.find("\r\n"));
    const auto space = status.find(' ');
    // For "HTTP/1.1 200 OK" the first space is at 8 and the three bytes after it give "200"; a
    // status line without a space gives "?".
    outcome = space == std::string::npos ? "?" : status.substr(space + 1, 3);
  } else {
    outcome = std::string("failed (") + FailureName(result.failure.reason);
    if (!result.failure.detail.empty()) outcome += ": " + result.failure.detail;
    outcome += ")";
  }
  std::fprintf(stderr, "deskwatch: %s %s:%d%s -> %s, %zu bytes, %lld ms\n", request.verb.c_str(),
               request.host.c_str(), request.port, path.c_str(), outcome.c_str(),
               result.body.size(), ms);
}

}  // namespace dw::platform::inet
