/*
 * Loads libcurl with dlopen on a background thread and hands out a table of its functions.
 * StartLoadingCurl launches the load once; Curl waits on the shared future, starting the load
 * itself if nothing has. When the library, any of its functions or its global set-up is missing,
 * the table holds stubs that fail as curl does, so callers need no separate check.
 */
#include "platform/inet/curl_library.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace dw::platform::inet {
namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

CURL* NoEasy() {
  return nullptr;
}
CURLcode NoEasyOption(CURL*, CURLoption, ...) {
  return CURLE_FAILED_INIT;
}
CURLcode NoEasyInfo(CURL*, CURLINFO, ...) {
  return CURLE_FAILED_INIT;
}
CURLcode NoPerform(CURL*) {
  return CURLE_FAILED_INIT;
}
void NoCleanup(CURL*) {}
curl_slist* NoAppend(curl_slist*, const char*) {
  return nullptr;
}
void NoFree(curl_slist*) {}
CURLSH* NoShare() {
  return nullptr;
}
CURLSHcode NoShareOption(CURLSH*, CURLSHoption, ...) {
  return CURLSHE_NOT_BUILT_IN;
}
CURLSHcode NoShareCleanup(CURLSH*) {
  return CURLSHE_INVALID;
}

constexpr CurlLibrary kMissing{NoEasy,   NoEasyOption, NoEasyInfo, NoPerform,     NoCleanup,
                               NoAppend, NoFree,       NoShare,    NoShareOption, NoShareCleanup};

template <typename T>
bool Find(void* library, const char* name, T& slot) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return false;
  slot = reinterpret_cast<T>(symbol);
  return true;
}

CurlLibrary Load() {
  // Kept loaded for the life of the process.
  void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return kMissing;
  CurlLibrary api{};
  decltype(&curl_global_init) globalInit = nullptr;
  // All or nothing: the first missing symbol stops the search and the stubs are used, so a
  // half-filled table is never returned.
  const bool complete = Find(library, "curl_global_init", globalInit) &&
                        Find(library, "curl_easy_init", api.easy_init) &&
                        Find(library, "curl_easy_setopt", api.easy_setopt) &&
                        Find(library, "curl_easy_getinfo", api.easy_getinfo) &&
                        Find(library, "curl_easy_perform", api.easy_perform) &&
                        Find(library, "curl_easy_cleanup", api.easy_cleanup) &&
                        Find(library, "curl_slist_append", api.slist_append) &&
                        Find(library, "curl_slist_free_all", api.slist_free_all) &&
                        Find(library, "curl_share_init", api.share_init) &&
                        Find(library, "curl_share_setopt", api.share_setopt) &&
                        Find(library, "curl_share_cleanup", api.share_cleanup);
  // curl_global_init runs here, once, on the loading thread before any handle exists.
  if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return kMissing;
  return api;
}

std::once_flag g_started;
std::shared_future<CurlLibrary> g_library;

}  // namespace

void StartLoadingCurl() {
  // call_once makes concurrent first calls start exactly one load; the shared future lets every
  // caller read the same table.
  std::call_once(g_started, [] { g_library = std::async(std::launch::async, Load).share(); });
}

const CurlLibrary& Curl() {
  StartLoadingCurl();
  return g_library.get();
}

}  // namespace dw::platform::inet
