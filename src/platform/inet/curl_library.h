// libcurl, loaded at run time. With its dependencies (TLS, LDAP, Kerberos, SSH and more) it
// is most of what the dynamic loader would do before main, so the network helper starts
// loading it on a thread of its own while its first request arrives; the first exchange
// waits for it.
#pragma once

#include <curl/curl.h>

namespace dw::platform::inet {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_share_init) share_init;
  decltype(&curl_share_setopt) share_setopt;
  decltype(&curl_share_cleanup) share_cleanup;
};

// Starts loading the library (and its global set-up) in the background; later calls do
// nothing.
void StartLoadingCurl();
// The library's functions, once loaded (waits for the load, starting it if need be). When
// the library cannot be loaded, every function fails as libcurl does when out of resources:
// no handle, no list, an error code; so every exchange fails and nothing else changes.
const CurlLibrary& Curl();

}  // namespace dw::platform::inet
