#include "shell/x11/digit_glyphs.h"

namespace dw::x11 {

namespace {
constexpr std::size_t kMaxServed = 16;
constexpr const char kSymbols[] = "0123456789:";
constexpr int kSymbolCount = 11;

// A sequence in which every ordered pair of the eleven symbols follows each other once
// (a de Bruijn sequence of order two), closed by its first symbol.
std::string AllNeighbours() {
  std::string s;
  // Lyndon words of length 1 and 2 in order give the sequence.
  for (int a = 0; a < kSymbolCount; ++a) {
    s.push_back(kSymbols[a]);
    for (int b = a + 1; b < kSymbolCount; ++b) {
      s.push_back(kSymbols[a]);
      s.push_back(kSymbols[b]);
    }
  }
  s.push_back(kSymbols[0]);
  return s;
}
}  // namespace

const std::string DigitGlyphs::kProbe = AllNeighbours();

bool DigitGlyphs::Serves(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > kMaxServed) return false;
  for (char c : utf8)
    if (c != ':' && (c < '0' || c > '9')) return false;
  return true;
}

std::unique_ptr<DigitGlyphs> DigitGlyphs::From(PangoLayout* layout) {
  if (pango_layout_get_line_count(layout) != 1) return nullptr;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  const char* text = pango_layout_get_text(layout);
  // One run in one face, one glyph for each character.
  if (!line || !line->runs || line->runs->next || line->start_index != 0) return nullptr;
  auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
  PangoGlyphString* glyphs = run->glyphs;
  if (run->item->offset != 0 || run->item->length != line->length ||
      glyphs->num_glyphs != run->item->length)
    return nullptr;
  std::unique_ptr<DigitGlyphs> table(new DigitGlyphs());
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    if (glyphs->log_clusters[i] != i || !glyphs->glyphs[i].attr.is_cluster_start) return nullptr;
    const char c = text[i];
    if (c != ':' && (c < '0' || c > '9')) return nullptr;
    const PangoGlyphInfo& info = glyphs->glyphs[i];
    if (info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) return nullptr;
    Glyph& g = table->glyphs_[IndexOf(c)];
    if (!g.known) {
      g = Glyph{info.glyph, info.geometry, true};
    } else if (g.glyph != info.glyph || g.geometry.width != info.geometry.width ||
               g.geometry.x_offset != info.geometry.x_offset ||
               g.geometry.y_offset != info.geometry.y_offset) {
      return nullptr;  // this face shapes a symbol by its neighbours
    }
  }
  for (const Glyph& g : table->glyphs_)
    if (!g.known) return nullptr;
  PangoRectangle layoutLogical;
  pango_layout_get_extents(layout, nullptr, &layoutLogical);
  if (layoutLogical.x != 0 || layoutLogical.y != 0) return nullptr;
  table->baseline_ = pango_layout_get_baseline(layout);
  table->logicalY_ = layoutLogical.y;
  table->logicalHeight_ = layoutLogical.height;
  table->font_ = PANGO_FONT(g_object_ref(run->item->analysis.font));
  table->run_ = pango_glyph_string_new();
  return table;
}

DigitGlyphs::~DigitGlyphs() {
  if (run_) pango_glyph_string_free(run_);
  if (font_) g_object_unref(font_);
}

void DigitGlyphs::PixelSize(const std::string& utf8, int& width, int& height) const {
  int w = 0;
  for (char c : utf8) w += glyphs_[IndexOf(c)].geometry.width;
  // As pango_extents_to_pixels rounds a logical rectangle: outwards to whole pixels.
  PangoRectangle r{0, logicalY_, w, logicalHeight_};
  pango_extents_to_pixels(&r, nullptr);
  width = r.width;
  height = r.height;
}

void DigitGlyphs::Show(cairo_t* cr, const std::string& utf8) {
  const int n = static_cast<int>(utf8.size());
  pango_glyph_string_set_size(run_, n);
  for (int i = 0; i < n; ++i) {
    const Glyph& g = glyphs_[IndexOf(utf8[i])];
    PangoGlyphInfo& info = run_->glyphs[i];
    info.glyph = g.glyph;
    info.geometry = g.geometry;
    // The layout draws its line at the baseline below the current point; a glyph's
    // vertical offset puts it there with the same arithmetic.
    info.geometry.y_offset = g.geometry.y_offset + baseline_;
    info.attr = PangoGlyphVisAttr{};
    info.attr.is_cluster_start = 1;
    run_->log_clusters[i] = i;
  }
  pango_cairo_show_glyph_string(cr, font_, run_);
}

}  // namespace dw::x11
