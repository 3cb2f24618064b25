// Views of the embedded pictures; the byte arrays are generated from assets/ at build time.
#include "assets/assets.h"

#include <cstddef>

namespace dw::assets {
namespace data {
// An array of unknown bound carries no length, so each picture's size comes as its own constant
// beside it.
extern const std::uint8_t kBackground[];
extern const std::size_t kBackgroundSize;
extern const std::uint8_t kShape[];
extern const std::size_t kShapeSize;
extern const std::uint8_t kAnimation[];
extern const std::size_t kAnimationSize;
extern const std::uint8_t kBackground2x[];
extern const std::size_t kBackground2xSize;
extern const std::uint8_t kShape2x[];
extern const std::size_t kShape2xSize;
extern const std::uint8_t kBackgroundDark[];
extern const std::size_t kBackgroundDarkSize;
extern const std::uint8_t kBackgroundDark2x[];
extern const std::size_t kBackgroundDark2xSize;
extern const std::uint8_t kAppIcon[];
extern const std::size_t kAppIconSize;
extern const std::uint8_t kLcdDigits[];
extern const std::size_t kLcdDigitsSize;
extern const std::uint8_t kCoverage[];
extern const std::size_t kCoverageSize;
extern const std::uint8_t kCoverage2x[];
extern const std::size_t kCoverage2xSize;
}  // namespace data

// Each accessor wraps one array and its size in a span, so nothing is copied or decoded here. The
// arrays have static storage, so the view stays valid for the whole run.
std::span<const std::uint8_t> BackgroundPicture() {
  return {data::kBackground, data::kBackgroundSize};
}
std::span<const std::uint8_t> ShapePicture() {
  return {data::kShape, data::kShapeSize};
}
std::span<const std::uint8_t> AnimationPicture() {
  return {data::kAnimation, data::kAnimationSize};
}

// ApplyWindowShape uses ShapePicture2x for any scale above 1 when no shape was cut ahead, reducing
// it to the window's size.
std::span<const std::uint8_t> BackgroundPicture2x() {
  return {data::kBackground2x, data::kBackground2xSize};
}
std::span<const std::uint8_t> ShapePicture2x() {
  return {data::kShape2x, data::kShape2xSize};
}
std::span<const std::uint8_t> BackgroundPictureDark() {
  return {data::kBackgroundDark, data::kBackgroundDarkSize};
}
std::span<const std::uint8_t> BackgroundPictureDark2x() {
  return {data::kBackgroundDark2x, data::kBackgroundDark2xSize};
}
std::span<const std::uint8_t> AppIcon() {
  return {data::kAppIcon, data::kAppIconSize};
}
std::span<const std::uint8_t> LcdDigitMasks() {
  return {data::kLcdDigits, data::kLcdDigitsSize};
}

// ApplyWindowShape passes both coverage pictures to WindowCoverage inside a deferred callback, so
// they are read only when the desktop first asks for the edge.
std::span<const std::uint8_t> CoveragePicture() {
  return {data::kCoverage, data::kCoverageSize};
}
std::span<const std::uint8_t> CoveragePicture2x() {
  return {data::kCoverage2x, data::kCoverage2xSize};
}

}  // namespace dw::assets
