// Captions on cairo: faces found by fontconfig from the layout's LOGFONT-style records and
// drawn through FreeType (font_set.h), laid out by the caption rules of
// ui/interaction/text_rules.h (text_layout.h).
#pragma once

#include <cairo.h>

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/x11/font_set.h"
#include "shell/x11/text_layout.h"
#include "ui/interaction/text_rules.h"
#include "ui/layout.h"

namespace dw::x11 {

// A caption the window will draw first: its font and text.
struct FontSample {
  ui::FontSpec font;
  std::string utf8;
};

// Fonts are the slowest part of start-up: reading fontconfig's configuration and caches,
// matching the faces and opening them. PrepareFonts does all of it on a thread of its own,
// loading the program's snippet first and laying out every sample once, while the window is
// being built; the future brings the library with those faces open.
std::future<std::unique_ptr<FontLibrary>> PrepareFonts(std::string snippetXml,
                                                       std::vector<FontSample> samples);

class TextDrawer {
 public:
  TextDrawer();  // the current fontconfig configuration as it stands
  // The library the future brings, taken (waited for) at the first text.
  explicit TextDrawer(std::future<std::unique_ptr<FontLibrary>> fonts);
  ~TextDrawer();
  TextDrawer(const TextDrawer&) = delete;
  TextDrawer& operator=(const TextDrawer&) = delete;

  // Draws UTF-8 text in the box (0,0)-(width,height) of `cr`, clipped to it, shifted by
  // (dx, dy). A caller that draws the same place again and again (a control) gives a slot
  // number: its laid-out text is kept there and only laid out again when it changed.
  void Draw(cairo_t* cr, const std::string& utf8, const ui::FontSpec& font, ui::Colour colour,
            const ui::TextPlan& plan, int width, int height, int dx = 0, int dy = 0, int slot = -1);
  // The size of the text laid out at most `wrapWidth` wide (0: no wrap).
  void Measure(const std::string& utf8, const ui::FontSpec& font, int wrapWidth, int& width,
               int& height);
  // The text laid out as Draw and Measure lay it out.
  TextLayout Lay(const std::string& utf8, const ui::FontSpec& font, int wrapWidth,
                 ui::HAlign align);

 private:
  FontLibrary& Fonts();
  // The slot's layout, laid out again only when the text, the font or the wrapping changed.
  const TextLayout& SlotLayout(int slot, const std::string& utf8, const ui::FontSpec& font,
                               int wrapWidth, ui::HAlign align);

  struct Slot {
    const ui::FontSpec* font = nullptr;
    int wrapWidth = 0;
    ui::HAlign align = ui::HAlign::Left;
    std::string text;
    TextLayout layout;  // the current text's
    // Short one-line texts laid out before (a clock's seconds come round every minute),
    // a bounded few.
    std::map<std::string, TextLayout> seen;
  };
  std::future<std::unique_ptr<FontLibrary>> pending_;
  std::unique_ptr<FontLibrary> fonts_;
  std::map<int, Slot> slots_;
};

}  // namespace dw::x11
