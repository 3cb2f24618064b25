// What the environment says about network exchanges: time-outs, body cap, certificate trust,
// the debug line and where the platform cookies are kept. Read at every exchange so that a
// running test can change it; the network helper gets it with each request (exchange_wire.h)
// and never reads its own environment for it.
//
//   DESKWATCH_NET_CONNECT_SECONDS, DESKWATCH_NET_STALL_SECONDS, DESKWATCH_NET_TOTAL_SECONDS
//                             shorter time-outs, for tests only (1 to 3600; defaults 15, 30, 120)
//   DESKWATCH_INSECURE_TLS=1  no certificate or host name verification
//   DESKWATCH_CA_FILE         a PEM file trusted besides the system's store (libcurl)
//   DESKWATCH_DEBUG=1         one line per exchange on stderr (exchange_log.h)
//   XDG_STATE_HOME, HOME      the libcurl backend's cookie file lives in
//                             $XDG_STATE_HOME/deskwatch/cookies.txt (default ~/.local/state)
#pragma once

#include <cstddef>
#include <string>

namespace dw::platform::inet {

struct NetSettings {
  long connectSeconds = 15;  // to establish the connection (TCP + TLS)
  long stallSeconds = 30;    // without a single byte moving
  long totalSeconds = 120;   // for the whole exchange, redirects included
  std::size_t bodyCap = std::size_t{32} << 20;
  bool verifyTls = true;
  std::string extraCaFile;  // a PEM file trusted besides the system store
  bool debug = false;       // the debug line of each exchange
  // The platform cookie store's file; empty when there is no home to keep it in. (WinINet
  // keeps its cookies in its own store.)
  std::string cookieFile;
};

NetSettings ReadNetSettings();

}  // namespace dw::platform::inet
