/*
 * Keeps one process-wide libcurl cookie share, loaded from and saved to a cookie file. Attach
 * joins an easy handle to the share, loading the file when the path is new and laying carried-in
 * cookie lines over it. Save writes the persistent cookies back after an exchange when they
 * changed. CarryIn and CarryOut pass the whole store, session cookies too, between processes. The
 * use_ mutex orders these calls, while locks_ serve curl's own locking of the share.
 */
#include "platform/inet/cookie_store.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/inet/curl_library.h"

namespace dw::platform::inet {
namespace {

// Load reads at most this many bytes; the rest of a longer file is ignored.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
constexpr char kFileHeader[] = "# Netscape HTTP Cookie File\n";

struct EasyDeleter {
  void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

class Store {
 public:
  // ok_ stays false unless the share exists and all four options took, and Attach and CarryOut
  // then do nothing; the share locks cookie data through Lock and Unlock with this store as user
  // data.
  Store() : share_(Curl().share_init()) {
    if (share_ == nullptr) return;
    ok_ = Curl().share_setopt(share_, CURLSHOPT_LOCKFUNC, &Store::Lock) == CURLSHE_OK &&
          Curl().share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Store::Unlock) == CURLSHE_OK &&
          Curl().share_setopt(share_, CURLSHOPT_USERDATA, this) == CURLSHE_OK &&
          Curl().share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) == CURLSHE_OK;
  }
  ~Store() {
    if (share_ != nullptr) Curl().share_cleanup(share_);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool Attach(CURL* easy, const std::string& path) {
    std::lock_guard<std::mutex> guard(use_);
    if (!ok_) return false;
    if (Curl().easy_setopt(easy, CURLOPT_SHARE, share_) != CURLE_OK) return false;
    // An empty file name switches the cookie engine on without reading anything.
    if (Curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "") != CURLE_OK) return false;
    // Loads on first use or when the path changes; Load resets saved_, so Save compares against
    // the new file.
    if (!loaded_ || path != path_) Load(path);
    // Carried lines count once, for the first attach to the file they came from, and replace what
    // the file gave, session cookies included.
    if (carried_ && carriedPath_ == path_) Replace(carriedLines_);
    carried_ = false;
    return true;
  }

  void CarryIn(const std::string& path, const std::string& lines) {
    std::lock_guard<std::mutex> guard(use_);
    carried_ = !path.empty();
    carriedPath_ = path;
    carriedLines_ = lines;
  }

  // Lists every cookie in the share through a temporary easy handle joined to it; path is set
  // last, so any failure leaves both outputs empty.
  void CarryOut(std::string& path, std::string& lines) {
    std::lock_guard<std::mutex> guard(use_);
    path.clear();
    lines.clear();
    if (!loaded_ || !ok_) return;
    EasyHandle easy(Curl().easy_init());
    if (!easy || Curl().easy_setopt(easy.get(), CURLOPT_SHARE, share_) != CURLE_OK) return;
    curl_slist* list = nullptr;
    if (Curl().easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
    for (curl_slist* item = list; item != nullptr; item = item->next) {
      lines += item->data;
      lines += '\n';
    }
    Curl().slist_free_all(list);
    path = path_;
  }

  void Save(CURL* easy) {
    std::lock_guard<std::mutex> guard(use_);
    if (path_.empty()) return;
    const std::string content = PersistentCookies(easy);
    // Unchanged text is not rewritten; saved_ moves only when ReplaceFile reports success, so a
    // failed write is tried again at the next save.
    if (content == saved_) return;
    if (ReplaceFile(path_, content)) saved_ = content;
  }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Store*>(self)->locks_[LockIndex(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Store*>(self)->locks_[LockIndex(data)].unlock();
  }
  // Any lock kind beyond the array falls back to mutex 0.
  static std::size_t LockIndex(curl_lock_data data) {
    const auto index = static_cast<std::size_t>(data);
    return index < kLockCount ? index : 0;
  }

  // Replaces the cookies in memory by those of the file at path.
  void Load(const std::string& path) {
    // Set before reading, so a missing file still counts as loaded and an empty store replaces the
    // old cookies.
    loaded_ = true;
    path_ = path;
    saved_.clear();
    std::ifstream in;
    if (!path.empty()) in.open(path, std::ios::binary);
    if (!in) {
      Replace(std::string());
      return;
    }
    std::string content(kMaxFileBytes, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    // saved_ holds the persistent text curl gives back rather than the raw file, so a later Save
    // with the same cookies writes nothing.
    saved_ = Replace(content);
  }

  // Replaces the cookies in memory by the cookie lines of text; gives the file text of the
  // persistent ones.
  std::string Replace(const std::string& text) {
    EasyHandle easy(Curl().easy_init());
    if (!easy || Curl().easy_setopt(easy.get(), CURLOPT_SHARE, share_) != CURLE_OK)
      return std::string();
    // "ALL" erases every cookie in the share before the lines go in.
    Curl().easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only the tab-separated cookie lines; curl skips comments itself.
      if (line.find('\t') == std::string::npos) continue;
      Curl().easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.c_str());
    }
    return PersistentCookies(easy.get());
  }

  // The file text for the cookies that carry an expiry time.
  static std::string PersistentCookies(CURL* easy) {
    curl_slist* list = nullptr;
    if (Curl().easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return std::string();
    std::string content = kFileHeader;
    for (curl_slist* item = list; item != nullptr; item = item->next) {
      const std::string line = item->data;
      // Fields: domain, subdomains, path, secure, expiry, name, value.
      std::size_t field = 0, at = 0;
      while (field < 4 && at != std::string::npos) {
        at = line.find('\t', at);
        if (at != std::string::npos) ++at;
        ++field;
      }
      // For "example.org\tFALSE\t/\tTRUE\t0\tsid\tx" the loop stops after the fourth tab, at
      // points at "0\t", and this session cookie is skipped; a line with fewer than four tabs ends
      // at npos and is skipped too.
      if (at == std::string::npos || line.compare(at, 2, "0\t") == 0) continue;
      content += line + "\n";
    }
    Curl().slist_free_all(list);
    return content;
  }

  static constexpr std::size_t kLockCount = CURL_LOCK_DATA_LAST;
  CURLSH* share_;
  bool ok_ = false;
  std::array<std::mutex, kLockCount> locks_;
  std::mutex use_;
  bool loaded_ = false;
  std::string path_;
  std::string saved_;  // the file text last read or written
  bool carried_ = false;
  std::string carriedPath_;
  std::string carriedLines_;
};

Store& TheStore() {
  // Built on first use; a function-local static is initialized once even when threads race.
  static Store store;
  return store;
}

}  // namespace

bool AttachCookieStore(CURL* easy, const std::string& path) {
  return TheStore().Attach(easy, path);
}

void SaveCookieStore(CURL* easy) {
  TheStore().Save(easy);
}

void CarryCookiesIn(const std::string& path, const std::string& lines) {
  TheStore().CarryIn(path, lines);
}

void CarryCookiesOut(std::string& path, std::string& lines) {
  TheStore().CarryOut(path, lines);
}

}  // namespace dw::platform::inet
