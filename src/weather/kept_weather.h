// The last weather shown, kept beside the state file so that the next start shows it at
// once instead of the layout's texts while the network is still waking up. Only weather a
// page brought is kept; weather older than a few hours is not shown again.
//
// The file is text, one "key=value" per line after a first line naming the format:
//   deskwatch-weather 1
//   fetched=<milliseconds since 1970 on the wall clock>
//   title=<hex of the GBK caption>   subtitle=...   range=...
//   icon=<hex of the icon's bytes>
// Hex keeps the GBK captions and the picture byte-exact in a file any editor can open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/values.h"

namespace dw {

struct Widget;

struct KeptWeather {
  std::int64_t fetchedAtMs = 0;
  Text title;     // GBK: the temperature caption
  Text subtitle;  // GBK: the conditions caption
  Text range;     // GBK: the high and low caption, as shown
  ByteSet icon;
};

// Shown again at a start only when younger than this.
constexpr std::int64_t kKeptWeatherLifeMs = 3LL * 60 * 60 * 1000;

std::string FormatKeptWeather(const KeptWeather& kept);
// None for a damaged file: a wrong first line, a missing or malformed field, odd hex, a
// last line without its end.
std::optional<KeptWeather> ParseKeptWeather(const std::string& text);
// The kept weather when it may be shown at `nowMs`: parsed, fetched within its life and not
// in the future (a clock set back would otherwise keep it for ever).
std::optional<KeptWeather> UsableKeptWeather(const std::string& text, std::int64_t nowMs);

// The file beside the state file; empty when the state file has no place.
std::string KeptWeatherPath(const std::string& stateFilePath);

// GUI thread, at the start: the kept weather in the captions, the icon and the freshness
// tips, when `path` holds weather young enough. False when it does not.
bool ShowKeptWeather(Widget& w, const std::string& path, std::int64_t nowMs);
// Keeps the weather just shown for the next start (an icon too large to keep is left out);
// false when the file could not be written.
bool KeepWeather(const KeptWeather& kept, const std::string& path);

}  // namespace dw
