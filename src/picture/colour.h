// The widget's colours: what a control's look and a picture's backdrop are given in.
#pragma once

#include <cstdint>

namespace dw::ui {

// COLORREF 0x00BBGGRR; kDefaultColour means the system's button-face colour.
using Colour = std::uint32_t;
inline constexpr Colour kDefaultColour = 0xFF000000;
// The button-face colour of the platform (Windows' standard COLOR_BTNFACE).
inline constexpr Colour kButtonFace = 0xF0F0F0;
inline constexpr Colour ResolveColour(Colour c) {
  return c == kDefaultColour ? kButtonFace : c;
}
inline constexpr int Red(Colour c) {
  return c & 0xFF;
}
inline constexpr int Green(Colour c) {
  return (c >> 8) & 0xFF;
}
inline constexpr int Blue(Colour c) {
  return (c >> 16) & 0xFF;
}

}  // namespace dw::ui
