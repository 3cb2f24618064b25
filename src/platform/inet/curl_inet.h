// The inet operations on libcurl: what the application hands to the web layer. Each
// exchange runs in the network helper program at helperPath (deskwatch-net), so libcurl and
// its TLS stack are loaded only by a process that lives as long as one exchange.
//
// The environment is read at every exchange, in the widget (net_settings.h: time-outs,
// DESKWATCH_CA_FILE, DESKWATCH_INSECURE_TLS, DESKWATCH_DEBUG, and the cookie file under
// XDG_STATE_HOME), and handed to the helper with the request.
#pragma once

#include <memory>
#include <string>

#include "platform/inet.h"

namespace dw::platform {

std::unique_ptr<Inet> MakeCurlInet(const std::string& helperPath);

}  // namespace dw::platform
