// The remembered place and settings as the state file holds them: `key=value` lines, read
// value by value, so a wrong value costs only itself and never the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/look.h"
#include "ui/placement.h"

namespace dw {

using ui::Stacking;

// What the file remembers; an absent member means "as the program starts without a file".
struct SavedState {
  std::optional<std::int32_t> refreshMinutes;     // 1..121
  std::optional<std::int32_t> transparencyLevel;  // 10..255
  std::optional<ui::Place> place;                 // monitor, corner and offset, all or none
  std::optional<Stacking> stacking;
  std::optional<ui::LookChoice> look;  // light, dark, or whatever the system prefers

  bool operator==(const SavedState&) const = default;
};

// The format's version; a file of a later one is not understood and read as empty.
inline constexpr int kStateVersion = 1;
// The largest file read; anything longer is not a file of ours.
inline constexpr std::size_t kMaxStateBytes = 16 * 1024;

// Reads the file's text. Unknown keys, malformed lines, values out of range and keys given
// more than once are left out; a text of a later version, or one longer than kMaxStateBytes,
// gives an empty state.
SavedState ParseState(std::string_view text);

// The file's text for the state: the version first, then one line per member present.
std::string SerialiseState(const SavedState& state);

const char* StackingName(Stacking stacking);

}  // namespace dw
