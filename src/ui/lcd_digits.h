// The clock's LCD digits from one set of coverage masks (assets/lcd-digits.bin, drawn by
// tools/artwork from the LCD face), so every system shows the same strokes: the masks decoded
// once, and a time text ("12:34", "59") laid out in a label's box as the caption rules place
// a measured text, giving where each glyph's mask goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/interaction/text_rules.h"
#include "ui/layout.h"

namespace dw::ui {

// Coverage bytes (0 none … 255 full): `height` rows of `width` bytes, `stride` bytes apart.
struct CoverageMask {
  const std::uint8_t* data = nullptr;
  int width = 0, height = 0, stride = 0;
};

// One glyph's mask (already cut to the box) with its top-left in box coordinates.
struct MaskPlacement {
  CoverageMask mask;
  int x = 0, y = 0;
};

class LcdDigits {
 public:
  // The masks of the file; none when it is damaged in any part (the texts then take the
  // system's ordinary text path).
  static std::optional<LcdDigits> Decode(std::span<const std::uint8_t> bytes);

  // Whether the masks draw this text in this font: the layout's LCD face at a height the
  // file has, a short text of digits and colons only.
  bool Serves(std::string_view text, const FontSpec& font) const;

  // The masks of the text laid out in the box (0,0)-(boxWidth,boxHeight) by the plan, shifted
  // by (dx, dy) and cut to the box; the glyphs wholly outside it are left out. Empty when
  // the text is not served or the plan wraps (a wrapped text is laid out by the system).
  std::vector<MaskPlacement> LayOut(std::string_view text, const FontSpec& font,
                                    const TextPlan& plan, int boxWidth, int boxHeight, int dx,
                                    int dy) const;

  // The heights the file has masks for, in its order.
  std::vector<int> Heights() const;

 private:
  struct Glyph {
    int advance = 0, left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
  };
  struct Face {
    int pixels = 0, lineHeight = 0;
    std::array<Glyph, 11> glyphs;  // "0" … "9", ":"
  };
  const Face* FaceFor(const FontSpec& font) const;
  std::vector<Face> faces_;
};

// The layout's name of the LCD face.
inline constexpr std::string_view kLcdFaceName = "LcdD";

}  // namespace dw::ui
