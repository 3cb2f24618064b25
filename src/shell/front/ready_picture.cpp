/*
 * Picks a picture's rendering drawn ahead for a box by checking each against the rectangle the
 * display mode would give it.
 */
#include "shell/front/ready_picture.h"

namespace dw::shell::front {

std::optional<ReadyPicture> ReadyPictureFor(std::span<const std::uint8_t> picture, int displayMode,
                                            int boxWidth, int boxHeight, ui::Colour backdrop) {
  for (const assets::ReadyRendering& ready : assets::ReadyRenderings(picture)) {
    const ui::Rect place =
        ui::PictureRect(displayMode, boxWidth, boxHeight, ready.naturalWidth, ready.naturalHeight);
    // The backdrop must match exactly and the size to the pixel; the first match in the list wins.
    if (ready.backdrop == backdrop && place.width == ready.width && place.height == ready.height)
      return ReadyPicture{&ready, place};
  }
  return std::nullopt;
}

}  // namespace dw::shell::front
