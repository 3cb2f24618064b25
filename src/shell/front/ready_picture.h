// The program's own pictures drawn ahead at build time: the one drawn for a box, so the face
// and the astronaut's first frame show without decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "assets/assets.h"
#include "picture/colour.h"
#include "ui/picture/geometry.h"

namespace dw::shell::front {

struct ReadyPicture {
  const assets::ReadyRendering* rendering;
  ui::Rect place;  // in the box, by the display mode
};

// The rendering of `picture` drawn ahead at the size the display mode gives it in a box of
// that size, over that backdrop; none when the build has none for them.
std::optional<ReadyPicture> ReadyPictureFor(std::span<const std::uint8_t> picture, int displayMode,
                                            int boxWidth, int boxHeight, ui::Colour backdrop);

}  // namespace dw::shell::front
