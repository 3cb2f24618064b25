// Where a redirect leads: the Location of a response read against the request that got it,
// for a backend that follows redirects itself.
#pragma once

#include <string>

namespace dw::platform::inet {

struct Target {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string path;  // path and query, starting with "/"
};

// The target of the Location value (absolute, scheme-relative, absolute-path or relative
// reference) seen from the current target; false when it names no http(s) target with a
// plain host name. The fragment is dropped.
bool ResolveRedirect(const Target& from, const std::string& location, Target* to);

// The verb of the request that follows a redirect with this status: 303 asks for a GET (HEAD
// stays HEAD), and so do 301 and 302 after a POST, as browsers do; everything else keeps the
// verb and its body.
std::string RedirectVerb(int status, const std::string& verb);

// The caller's header block for the next request: a target on another scheme, host or port
// does not get the Cookie and Authorization lines meant for the first.
std::string RedirectHeaderBlock(const std::string& block, bool sameOrigin);

}  // namespace dw::platform::inet
