// The three pictures of the widget, compiled into the program from assets/.
#pragma once

#include <cstdint>
#include <span>

namespace dw::assets {

std::span<const std::uint8_t> BackgroundPicture();  // 340 × 340 PNG watch face
std::span<const std::uint8_t> ShapePicture();       // 340 × 340 PNG, white outside the disc
std::span<const std::uint8_t> AnimationPicture();   // 534 × 598 animated GIF, 71 frames
// The face drawn again at twice the size, for scaled windows (never an enlarged 1× picture).
std::span<const std::uint8_t> BackgroundPicture2x();  // 680 × 680 PNG
std::span<const std::uint8_t> ShapePicture2x();       // 680 × 680 PNG
// The same face in the dark look's colours, same geometry, at both sizes.
std::span<const std::uint8_t> BackgroundPictureDark();    // 340 × 340 PNG
std::span<const std::uint8_t> BackgroundPictureDark2x();  // 680 × 680 PNG
std::span<const std::uint8_t> AppIcon();  // 48 × 48 PNG with alpha, the package's icon
// The LCD face's digits and colon as coverage masks at every height the widget draws them
// (tools/artwork's lcd-digits.bin), so both systems draw the clock with the same strokes.
std::span<const std::uint8_t> LcdDigitMasks();
// How much of each pixel the window's disc covers (grey PNG, 0..255), placed like the shape
// picture: the anti-aliased edge where the desktop composites.
std::span<const std::uint8_t> CoveragePicture();    // 340 × 340
std::span<const std::uint8_t> CoveragePicture2x();  // 680 × 680

}  // namespace dw::assets
