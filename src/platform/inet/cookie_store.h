// The platform cookie store: one libcurl cookie share for the whole process, used by every
// exchange whose caller keeps no cookies of its own, and kept across runs in the settings'
// cookie file (NetSettings::cookieFile, $XDG_STATE_HOME/deskwatch/cookies.txt; mode 0600,
// replaced atomically). Session cookies (no expiry) live only as long as the process.
#pragma once

#include <curl/curl.h>

#include <string>

namespace dw::platform::inet {

// Attaches the store kept in the file at path (empty: none) to an easy handle, loading the
// file on first use and again when the path changes. False when curl refused.
bool AttachCookieStore(CURL* easy, const std::string& path);
// Writes the store's persistent cookies to the file when they changed; easy must be
// attached.
void SaveCookieStore(CURL* easy);
// Exchanges run one per process (the network helper), so the store travels with them: the
// cookies an earlier exchange left (session cookies too), one per line as curl lists them,
// replace what the file gives when they belong to the same file, as if the store had stayed
// in memory.
void CarryCookiesIn(const std::string& path, const std::string& lines);
// The store's file and cookies now; an empty path when no exchange used the store.
void CarryCookiesOut(std::string& path, std::string& lines);

}  // namespace dw::platform::inet
