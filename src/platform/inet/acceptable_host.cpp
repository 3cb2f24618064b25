/*
 * Accepts a host only when it is non-empty and every byte is an ASCII letter, digit, dot, hyphen
 * or underscore.
 */
#include "platform/inet/exchange.h"

namespace dw::platform::inet {

bool IsAcceptableHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace dw::platform::inet
