// A picture's own transparency, recovered from two decodes: over black a pixel shows a·c,
// over white a·c + (1 − a)·255, so their difference gives 1 − a and the black one then c.
#include <algorithm>

#include "picture/picture.h"

namespace dw::ui {

std::optional<Frame> DecodeWithAlpha(const ByteSet& bytes) {
  auto overBlack = DecodeFirstFrame(bytes, 0x000000);
  auto overWhite = DecodeFirstFrame(bytes, 0xFFFFFF);
  if (!overBlack || !overWhite || overBlack->argb.size() != overWhite->argb.size())
    return std::nullopt;
  Frame out = std::move(*overBlack);
  for (std::size_t i = 0; i < out.argb.size(); ++i) {
    const std::uint32_t b = out.argb[i], w = overWhite->argb[i];
    int alpha = 255;
    for (int shift : {16, 8, 0}) {
      const int diff =
          static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      alpha = std::min(alpha, 255 - std::max(diff, 0));
    }
    std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
    if (alpha > 0) {
      for (int shift : {16, 8, 0}) {
        const int c =
            std::min(255, (static_cast<int>((b >> shift) & 0xFF) * 255 + alpha / 2) / alpha);
        pixel |= static_cast<std::uint32_t>(c) << shift;
      }
    }
    out.argb[i] = pixel;
  }
  return out;
}

}  // namespace dw::ui
