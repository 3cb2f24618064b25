// The state file's format: "key=value" lines, '#' comments, the version first.
#include "app/state_file.h"

#include <charconv>
#include <map>
#include <vector>

namespace dw {

namespace {

constexpr std::size_t kMaxLine = 256;
constexpr std::size_t kMaxMonitorName = 64;
// An offset is a distance on a desktop; the widest X screen is 32767 pixels.
constexpr int kMaxOffset = 32767;

std::optional<std::int32_t> Number(std::string_view text, std::int32_t low, std::int32_t high) {
  // Plain decimal only: no '+', no spaces, no hex; from_chars also refuses overflow.
  if (text.empty() || text.size() > 11) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::string> MonitorName(std::string_view text) {
  if (text.empty() || text.size() > kMaxMonitorName) return std::nullopt;
  for (char c : text)
    if (c <= ' ' || c > '~') return std::nullopt;  // printable ASCII, as the outputs are named
  return std::string(text);
}

std::optional<ui::Corner> CornerNamed(std::string_view text) {
  for (ui::Corner c :
       {ui::Corner::TopLeft, ui::Corner::TopRight, ui::Corner::BottomLeft, ui::Corner::BottomRight})
    if (text == ui::CornerName(c)) return c;
  return std::nullopt;
}

std::optional<Stacking> StackingNamed(std::string_view text) {
  for (Stacking s : {Stacking::Normal, Stacking::KeepAbove, Stacking::KeepBelow})
    if (text == StackingName(s)) return s;
  return std::nullopt;
}

// Every well-formed line's key and value; a key seen twice maps to nothing, since which of
// the two was meant cannot be told.
std::map<std::string, std::optional<std::string>, std::less<>> Lines(std::string_view text) {
  std::map<std::string, std::optional<std::string>, std::less<>> values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.size() > kMaxLine) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    const std::string key(line.substr(0, equals));
    const auto [at, fresh] = values.try_emplace(key, std::string(line.substr(equals + 1)));
    if (!fresh) at->second.reset();
  }
  return values;
}

}  // namespace

const char* StackingName(Stacking stacking) {
  switch (stacking) {
    case Stacking::Normal:
      return "normal";
    case Stacking::KeepAbove:
      return "above";
    case Stacking::KeepBelow:
      return "below";
  }
  return "normal";
}

SavedState ParseState(std::string_view text) {
  SavedState state;
  if (text.size() > kMaxStateBytes) return state;
  const auto values = Lines(text);
  auto value = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto at = values.find(key);
    if (at == values.end() || !at->second) return std::nullopt;
    return std::string_view(*at->second);
  };
  // A file without a version is read as the first one; a later or unreadable one is not ours
  // to guess at.
  if (values.contains("version")) {
    const auto version = value("version");
    if (!version || Number(*version, 1, kStateVersion) != kStateVersion) return state;
  }
  if (auto v = value("refresh_minutes")) state.refreshMinutes = Number(*v, 1, 121);
  if (auto v = value("transparency_level")) state.transparencyLevel = Number(*v, 10, 255);
  if (auto v = value("stacking")) state.stacking = StackingNamed(*v);
  // A look this version does not know (a later one's, say) shows the described light face.
  if (auto v = value("look")) state.look = ui::LookChoiceNamed(*v);
  const auto monitor = value("monitor");
  const auto corner = value("corner");
  const auto offsetX = value("offset_x");
  const auto offsetY = value("offset_y");
  if (monitor && corner && offsetX && offsetY) {
    const auto name = MonitorName(*monitor);
    const auto c = CornerNamed(*corner);
    const auto x = Number(*offsetX, -kMaxOffset, kMaxOffset);
    const auto y = Number(*offsetY, -kMaxOffset, kMaxOffset);
    if (name && c && x && y) state.place = ui::Place{*name, *c, *x, *y};
  }
  return state;
}

std::string SerialiseState(const SavedState& state) {
  std::string text = "# deskwatch: the widget's place and settings, rewritten as they change\n";
  text += "version=" + std::to_string(kStateVersion) + "\n";
  if (state.refreshMinutes)
    text += "refresh_minutes=" + std::to_string(*state.refreshMinutes) + "\n";
  if (state.transparencyLevel)
    text += "transparency_level=" + std::to_string(*state.transparencyLevel) + "\n";
  if (state.stacking) text += std::string("stacking=") + StackingName(*state.stacking) + "\n";
  if (state.look) text += std::string("look=") + ui::LookChoiceName(*state.look) + "\n";
  if (state.place && MonitorName(state.place->monitor)) {
    text += "monitor=" + state.place->monitor + "\n";
    text += std::string("corner=") + ui::CornerName(state.place->corner) + "\n";
    text += "offset_x=" + std::to_string(state.place->offsetX) + "\n";
    text += "offset_y=" + std::to_string(state.place->offsetY) + "\n";
  }
  return text;
}

}  // namespace dw
