// The clock's texts, digits and a colon, drawn from glyphs shaped once. Every second brings a
// new time, and laying each one out (itemising, font matching, shaping) cost more than
// drawing it; the eleven glyphs of a face are a fixed set. A face whose digits change with
// their neighbours (kerning, contextual forms) is not served: its texts are laid out as any.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <memory>
#include <string>

namespace dw::x11 {

class DigitGlyphs {
 public:
  // Whether the text is one the glyphs can draw: a few digits and colons, nothing else.
  static bool Serves(const std::string& utf8);
  // The glyphs of the face `layout` uses, from a layout of one line in that face and with
  // the same settings as the texts to be drawn, whose text is kProbe; null when a character
  // shaped differently in some neighbourhood, or came from another face.
  static std::unique_ptr<DigitGlyphs> From(PangoLayout* layout);
  ~DigitGlyphs();
  DigitGlyphs(const DigitGlyphs&) = delete;
  DigitGlyphs& operator=(const DigitGlyphs&) = delete;

  // The size pango gives the text's layout (whole pixels, as pango_layout_get_pixel_size).
  void PixelSize(const std::string& utf8, int& width, int& height) const;
  // Draws the text with its layout's top-left corner at the current point, as
  // pango_cairo_show_layout draws that layout: the same glyphs at the same positions.
  void Show(cairo_t* cr, const std::string& utf8);

  // Every digit and the colon next to each other one (and itself), so that a face whose
  // glyphs change with their neighbours shows it in this one text.
  static const std::string kProbe;

 private:
  DigitGlyphs() = default;
  struct Glyph {
    PangoGlyph glyph = 0;
    PangoGlyphGeometry geometry{};
    bool known = false;
  };
  static int IndexOf(char c) { return c == ':' ? 10 : c - '0'; }
  std::array<Glyph, 11> glyphs_{};
  PangoFont* font_ = nullptr;
  int baseline_ = 0;  // pango units below the layout's top
  int logicalY_ = 0;  // the line's logical extents, pango units
  int logicalHeight_ = 0;
  PangoGlyphString* run_ = nullptr;  // reused for every text
};

}  // namespace dw::x11
