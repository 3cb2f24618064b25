/*
 * Resolves a redirect's Location against the request that got it, picks the follow-up verb and
 * drops credential headers when the origin changes. ResolveRedirect trims blanks, cuts the
 * fragment and refuses control bytes, then branches on the shape of the reference; an authority
 * passes through ReadAuthority and IsPlainHost.
 */
#include "platform/inet/redirect_target.h"

#include <cctype>
#include <cstdlib>

namespace dw::platform::inet {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
      return false;
  }
  return true;
}

bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

// "host[:port]" into the target; false on anything else (user parts, bad ports).
bool ReadAuthority(const std::string& authority, bool secure, Target* to) {
  const std::size_t colon = authority.find(':');
  to->secure = secure;
  to->host = authority.substr(0, colon);
  to->port = secure ? 443 : 80;
  if (colon != std::string::npos) {
    const std::string digits = authority.substr(colon + 1);
    // At most five digits keeps atoi from overflowing; "host:" with no digits fails.
    if (digits.empty() || digits.size() > 5) return false;
    for (unsigned char c : digits)
      if (!std::isdigit(c)) return false;
    to->port = std::atoi(digits.c_str());
    if (to->port < 1 || to->port > 65535) return false;
  }
  return IsPlainHost(to->host);
}

}  // namespace

bool ResolveRedirect(const Target& from, const std::string& location, Target* to) {
  std::size_t begin = 0, end = location.size();
  while (begin < end && (location[begin] == ' ' || location[begin] == '\t')) ++begin;
  while (end > begin && (location[end - 1] == ' ' || location[end - 1] == '\t')) --end;
  std::string ref = location.substr(begin, end - begin);
  ref = ref.substr(0, ref.find('#'));
  for (unsigned char c : ref)
    if (c < 0x20 || c == 0x7f) return false;

  // Works on a copy, so *to stays untouched whenever a check fails; a scheme-relative reference
  // keeps the current scheme.
  Target next = from;
  std::string rest;  // what follows the authority, when the reference has one
  bool hasAuthority = false;
  if (StartsWithNoCase(ref, "https://") || StartsWithNoCase(ref, "http://")) {
    next.secure = StartsWithNoCase(ref, "https://");
    rest = ref.substr(next.secure ? 8 : 7);
    hasAuthority = true;
  } else if (ref.compare(0, 2, "//") == 0) {
    rest = ref.substr(2);
    hasAuthority = true;
  }
  if (hasAuthority) {
    const std::size_t pathStart = rest.find_first_of("/?");
    if (!ReadAuthority(rest.substr(0, pathStart), next.secure, &next)) return false;
    next.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    // "a.com?x=1" yields the path "/?x=1".
    if (next.path[0] == '?') next.path = "/" + next.path;
  } else if (ref.empty()) {
    next.path = from.path;
  } else if (ref[0] == '/') {
    next.path = ref;
  } else if (ref[0] == '?') {
    // "?b" against "/d/p?a" gives "/d/p?b".
    next.path = from.path.substr(0, from.path.find('?')) + ref;
  } else {
    // A relative path; a scheme of some other kind ("ftp:", "javascript:") is refused.
    const std::size_t colon = ref.find(':');
    // "ftp:x" has no slash before its colon and is refused, while "a/b:c" stays a relative path.
    if (colon != std::string::npos && ref.find_first_of("/?") > colon) return false;
    const std::string base = from.path.substr(0, from.path.find('?'));
    // "x" against "/d/page?q" gives "/d/x"; a base without any slash gives just the reference,
    // which the next line roots.
    next.path = base.substr(0, base.rfind('/') + 1) + ref;
    if (next.path.empty() || next.path[0] != '/') next.path = "/" + next.path;
  }
  *to = next;
  return true;
}

std::string RedirectVerb(int status, const std::string& verb) {
  // 307 and 308 keep a POST and its body.
  if (verb == "HEAD") return verb;
  if (status == 303) return "GET";
  if ((status == 301 || status == 302) && verb == "POST") return "GET";
  return verb;
}

std::string RedirectHeaderBlock(const std::string& block, bool sameOrigin) {
  if (sameOrigin) return block;
  std::string kept;
  std::size_t start = 0;
  // Runs one step past the last CR LF so a final line without one is still seen; names compare
  // case-insensitively after trailing blanks are cut, and empty lines are dropped.
  while (start <= block.size()) {
    std::size_t end = block.find("\r\n", start);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(start, end - start);
    std::size_t nameEnd = line.find(':');
    std::string name = line.substr(0, nameEnd);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!line.empty() && name != "cookie" && name != "authorization") {
      if (!kept.empty()) kept += "\r\n";
      kept += line;
    }
    start = end + 2;
  }
  return kept;
}

}  // namespace dw::platform::inet
