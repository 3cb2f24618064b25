/*
 * Writes the last shown weather to a small text file and reads it back at the next start.
 * FormatKeptWeather and ParseKeptWeather are inverses over the hex-encoded fields, and
 * UsableKeptWeather adds the age check. ShowKeptWeather reads the file and fills the same weather
 * controls a live refresh writes, and KeepWeather replaces the file. Any damage or staleness makes
 * the reader show nothing rather than part of the weather.
 */
#include "weather/kept_weather.h"

#include <string_view>

#include "platform/files.h"
#include "platform/local_time.h"
#include "ui/main_layout.h"
#include "weather/weather_freshness.h"
#include "weather/widget.h"

namespace dw {

namespace {
constexpr std::string_view kFirstLine = "deskwatch-weather 1";
// A weather icon is a few KiB; anything far larger is not worth a file read at each start.
constexpr std::size_t kLargestKeptIcon = 256 * 1024;
// The read limit for the whole file; the largest kept icon alone takes 512 KiB of hex.
constexpr std::size_t kLargestFile = 1024 * 1024;

template <typename Bytes>
std::string Hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Two lowercase digits per byte, high half first: byte 0xA3 becomes "a3".
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename Bytes>
bool Unhex(std::string_view hex, Bytes& out) {
  // An odd length cannot be whole bytes. Out is cleared first, and after a false return it may
  // hold some of the bytes, which the parser then discards.
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<typename Bytes::value_type>(hi * 16 + lo));
  }
  return true;
}

bool ParseMs(std::string_view digits, std::int64_t& out) {
  // At most 18 digits keeps v below 10^18, inside int64; no sign is accepted, so a negative time
  // fails.
  if (digits.empty() || digits.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}
}  // namespace

std::string FormatKeptWeather(const KeptWeather& kept) {
  std::string out(kFirstLine);
  out += "\nfetched=" + std::to_string(kept.fetchedAtMs);
  out += "\ntitle=" + Hex(kept.title);
  out += "\nsubtitle=" + Hex(kept.subtitle);
  out += "\nrange=" + Hex(kept.range);
  // An icon over the limit is written as an empty value, which the parser accepts as an empty
  // icon, so the captions are still kept.
  out += "\nicon=" + (kept.icon.size() <= kLargestKeptIcon ? Hex(kept.icon) : std::string());
  out += "\n";
  return out;
}

std::optional<KeptWeather> ParseKeptWeather(const std::string& text) {
  // A file cut short (a full disk, a copy broken off) need not break a line in the middle of
  // a hex number: only the last line's end tells that the icon is whole.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::string_view rest(text);
  auto nextLine = [&rest](std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kFirstLine) return std::nullopt;
  KeptWeather kept;
  // One bit per required field; kAll has all five set.
  enum : unsigned { kFetched = 1, kTitle = 2, kSubtitle = 4, kRange = 8, kIcon = 16, kAll = 31 };
  unsigned seen = 0;
  while (nextLine(line)) {
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    bool ok = true;
    unsigned field = 0;
    if (key == "fetched") {
      field = kFetched;
      ok = ParseMs(value, kept.fetchedAtMs);
    } else if (key == "title") {
      field = kTitle;
      ok = Unhex(value, kept.title);
    } else if (key == "subtitle") {
      field = kSubtitle;
      ok = Unhex(value, kept.subtitle);
    } else if (key == "range") {
      field = kRange;
      ok = Unhex(value, kept.range);
    } else if (key == "icon") {
      field = kIcon;
      // The length is checked before decoding, so an oversized hex line is rejected without
      // building its bytes.
      ok = value.size() <= 2 * kLargestKeptIcon && Unhex(value, kept.icon);
    }
    // Keys a later version adds are passed over.
    if (!ok || (seen & field) != 0) return std::nullopt;
    seen |= field;
  }
  if (seen != kAll) return std::nullopt;
  return kept;
}

std::optional<KeptWeather> UsableKeptWeather(const std::string& text, std::int64_t nowMs) {
  std::optional<KeptWeather> kept = ParseKeptWeather(text);
  // Fetched at T and read at exactly T plus 3 hours is already too old.
  if (!kept || kept->fetchedAtMs > nowMs || nowMs - kept->fetchedAtMs >= kKeptWeatherLifeMs)
    return std::nullopt;
  return kept;
}

std::string KeptWeatherPath(const std::string& stateFilePath) {
  const std::size_t slash = stateFilePath.find_last_of("/\\");
  // Keeps everything up to the last slash or backslash: "a/b/state" gives "a/b/weather".
  if (stateFilePath.empty() || slash == std::string::npos) return std::string();
  return stateFilePath.substr(0, slash + 1) + "weather";
}

bool ShowKeptWeather(Widget& w, const std::string& path, std::int64_t nowMs) {
  if (path.empty()) return false;
  const std::optional<std::string> text = platform::ReadSmallFile(path, kLargestFile);
  if (!text) return false;
  const std::optional<KeptWeather> kept = UsableKeptWeather(*text, nowMs);
  if (!kept) return false;
  // The same control-to-field mapping ApplyWeather uses; the freshness times follow so the tips
  // tell the kept weather's age.
  w.controls.WriteProperty(ui::name::kWeatherIcon, ui::prop::kPicPicture, kept->icon);
  w.controls.WriteProperty(ui::name::kWeatherNow, ui::prop::kLabelCaption, kept->subtitle);
  w.controls.WriteProperty(ui::name::kWeatherTemp, ui::prop::kLabelCaption, kept->title);
  w.controls.WriteProperty(ui::name::kWeatherRange, ui::prop::kLabelCaption, kept->range);
  w.weatherFreshness.fetchedAt = platform::LocalTimeAt(kept->fetchedAtMs);
  w.weatherFreshness.fetchedAtMs = kept->fetchedAtMs;
  ShowFreshness(w);
  return true;
}

bool KeepWeather(const KeptWeather& kept, const std::string& path) {
  return !path.empty() && platform::ReplaceFile(path, FormatKeptWeather(kept));
}

}  // namespace dw
