// What a control's look is painted on: each port gives one surface per control window, of the
// control's size, drawn with its own library (cairo with fontconfig and FreeType on X11, GDI
// on Win32).
#pragma once

#include <string>

#include "picture/picture.h"
#include "ui/interaction/text_rules.h"
#include "ui/layout.h"
#include "ui/lcd_digits.h"
#include "ui/look.h"

namespace dw::shell::front {

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void Fill(int x, int y, int width, int height, ui::Colour colour) = 0;
  // UTF-8 text as the model has it (line breaks still the model's), laid out by the plan in
  // the box (0,0)-(width,height), clipped to it, shifted by (dx, dy).
  virtual void Text(const std::string& utf8, const ui::FontSpec& font, ui::Colour colour,
                    const ui::TextPlan& plan, int width, int height, int dx, int dy) = 0;
  // A decoded picture, already at its size, with its top-left at (x, y).
  virtual void Picture(const ui::Frame& frame, int x, int y) = 0;
  // The colour through a coverage mask (255 the colour, 0 what is there) with its top-left
  // at (x, y), clipped to the surface: the clock's digits, the same strokes on every system.
  virtual void Mask(const ui::CoverageMask& mask, int x, int y, ui::Colour colour) = 0;
};

// A button's edge: `width` pixels inside the box, light above and left when raised, the other
// way round when sunken; in the colours of the look.
void DrawEdge(Surface& surface, int width, int height, bool raised, int edgeWidth,
              ui::Look look = ui::Look::Light);

}  // namespace dw::shell::front
