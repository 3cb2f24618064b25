/*
 * Lays out UTF-8 captions into glyph runs and draws them on cairo, with a font library built on
 * the spot or brought by the future from PrepareFonts. Fonts() settles the library at the first
 * use; Lay, Measure and Draw all go through it. SlotLayout keeps each slot's layout so a control
 * drawn again with the same text reuses it. Slot layouts point into the library's faces, so they
 * must be cleared before the library goes.
 */
#include "shell/x11/text_drawing.h"

#include "shell/x11/canvas.h"

namespace dw::x11 {

std::future<std::unique_ptr<FontLibrary>> PrepareFonts(std::string snippetXml,
                                                       std::vector<FontSample> samples) {
  // The samples are laid out on that thread after the snippet is loaded, so the faces they need
  // are already matched when the library arrives.
  return std::async(std::launch::async,
                    [xml = std::move(snippetXml), samples = std::move(samples)] {
                      LoadFontSnippet(xml);
                      auto fonts = std::make_unique<FontLibrary>();
                      for (const FontSample& sample : samples)
                        LayOut(fonts->Get(sample.font), sample.utf8, 0, ui::HAlign::Left);
                      return fonts;
                    });
}

TextDrawer::TextDrawer() : fonts_(std::make_unique<FontLibrary>()) {}

TextDrawer::TextDrawer(std::future<std::unique_ptr<FontLibrary>> fonts)
    : pending_(std::move(fonts)) {}

TextDrawer::~TextDrawer() {
  // The slots' layouts point into the library's faces: they go first.
  slots_.clear();
  // A library that was never taken is waited for here, after the slots are gone.
  if (!fonts_ && pending_.valid()) pending_.get();
}

FontLibrary& TextDrawer::Fonts() {
  if (!fonts_) {
    if (pending_.valid()) fonts_ = pending_.get();
    // Without a valid future, or when it brings null, a default-constructed library is used
    // instead.
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
  }
  return *fonts_;
}

TextLayout TextDrawer::Lay(const std::string& utf8, const ui::FontSpec& font, int wrapWidth,
                           ui::HAlign align) {
  return LayOut(Fonts().Get(font), utf8, wrapWidth, align);
}

const TextLayout& TextDrawer::SlotLayout(int slot, const std::string& utf8,
                                         const ui::FontSpec& font, int wrapWidth,
                                         ui::HAlign align) {
  constexpr std::size_t kShortText = 32, kKeptLayouts = 64;
  Slot& s = slots_[slot];
  // The font is compared by address, not by value, and any change of font, wrap or alignment also
  // drops the seen map.
  if (s.font != &font || s.wrapWidth != wrapWidth || s.align != align) {
    s = Slot{&font, wrapWidth, align, utf8, Lay(utf8, font, wrapWidth, align), {}};
  } else if (s.text != utf8) {
    // Only unwrapped texts of at most 32 bytes, the old and the new, go through seen. For example,
    // "12:00:59" changing to "12:01:00" stores the old layout and lays out the new one, or takes
    // it back from seen. Seen is emptied entirely at 64 entries.
    const bool keep = wrapWidth == 0 && utf8.size() <= kShortText && s.text.size() <= kShortText;
    if (keep) {
      if (s.seen.size() >= kKeptLayouts) s.seen.clear();
      s.seen.insert_or_assign(s.text, std::move(s.layout));
      auto it = s.seen.find(utf8);
      if (it != s.seen.end()) {
        s.layout = std::move(it->second);
        s.seen.erase(it);
      } else {
        s.layout = Lay(utf8, font, wrapWidth, align);
      }
    } else {
      s.layout = Lay(utf8, font, wrapWidth, align);
    }
    s.text = utf8;
  }
  return s.layout;
}

void TextDrawer::Measure(const std::string& utf8, const ui::FontSpec& font, int wrapWidth,
                         int& width, int& height) {
  const TextLayout layout = Lay(utf8, font, wrapWidth, ui::HAlign::Left);
  width = layout.width;
  height = layout.height;
}

void TextDrawer::Draw(cairo_t* cr, const std::string& utf8, const ui::FontSpec& font,
                      ui::Colour colour, const ui::TextPlan& plan, int width, int height, int dx,
                      int dy, int slot) {
  if (utf8.empty()) return;
  const int wrapWidth = plan.wrap ? width : 0;
  TextLayout once;
  // The one-off layout lives in `once` until the end of the function, so the reference stays
  // valid.
  const TextLayout& layout = slot >= 0 ? SlotLayout(slot, utf8, font, wrapWidth, plan.align)
                                       : (once = Lay(utf8, font, wrapWidth, plan.align));
  const ui::BlockOrigin o = ui::PlaceTextBlock(plan, width, height, layout.width, layout.height);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
  SetSource(cr, colour);
  Show(cr, layout, o.x + dx, o.y + dy);
  cairo_restore(cr);
}

}  // namespace dw::x11
