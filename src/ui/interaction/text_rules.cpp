/*
 * Helpers for drawing captions and tips. The plans choose wrapping and vertical centring,
 * PlaceTextBlock turns a plan and measured sizes into an origin, and PlaceTip keeps a tip on
 * screen beside the pointer.
 */
#include "ui/interaction/text_rules.h"

#include <algorithm>

#include "ui/scale.h"

namespace dw::ui {

TextPlan LabelTextPlan(const ControlRecord& label) {
  if (label.singleLine) return TextPlan{false, true, label.align};
  return TextPlan{true, false, label.align};
}

TextPlan ButtonTextPlan() {
  return TextPlan{true, true, HAlign::Centre};
}

BlockOrigin PlaceTextBlock(const TextPlan& plan, int boxWidth, int boxHeight, int textWidth,
                           int textHeight) {
  BlockOrigin o;
  // Example: unwrapped centred text 140 wide in a box 100 wide gets x = -20; wrapped or
  // left-aligned text keeps x = 0.
  if (!plan.wrap && plan.align == HAlign::Centre) o.x = (boxWidth - textWidth) / 2;
  if (plan.centreVertically) o.y = (boxHeight - textHeight) / 2;
  return o;
}

std::string DisplayLineBreaks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (c == '\r') {
      out.push_back('\n');
      // A CR LF pair becomes a single LF, and a lone CR becomes LF.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {
// The arrow pointer reaches about this far right of and below its hot spot.
constexpr int kPointerWidth = 12, kPointerHeight = 20;
}  // namespace

TipPlace PlaceTip(int pointerX, int pointerY, int width, int height, int screenWidth,
                  int screenHeight, double scale) {
  TipPlace p{pointerX + Scaled(kPointerWidth, scale), pointerY + Scaled(kPointerHeight, scale)};
  // Example with offsets 12 and 20: a pointer at (100, 700) and a tip of 200 × 80 on a 1024 × 768
  // screen give y = 720, which overflows, so y becomes 700 − 80 − 4 = 616.
  if (p.y + height > screenHeight) p.y = pointerY - height - Scaled(4, scale);  // above it
  if (p.x + width > screenWidth) p.x = screenWidth - width;
  p.x = std::max(p.x, 0);
  p.y = std::max(p.y, 0);
  return p;
}

}  // namespace dw::ui
