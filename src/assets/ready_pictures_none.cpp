// A build without pictures drawn ahead (a cross build, which cannot run its own tools): every
// picture is decoded when it is first drawn.
#include "assets/assets.h"

namespace dw::assets::data {
extern const ReadyRendering kReadyRenderings[];
extern const std::size_t kReadyRenderingCount;
extern const std::span<const ShapeRun> kReadyShapes[2];
const ReadyRendering kReadyRenderings[1] = {};
const std::size_t kReadyRenderingCount = 0;
const std::span<const ShapeRun> kReadyShapes[2] = {};
}  // namespace dw::assets::data
