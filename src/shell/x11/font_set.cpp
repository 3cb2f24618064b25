/*
 * Turns a font record into fontconfig's ordered list of candidate faces and opens those faces only
 * when they are needed. FontLibrary::Get builds a pattern from the record's family, pixel size and
 * weight, sorts the matching fonts and keeps the resulting FontSet under a string key for the
 * library's life. FontSet::FaceFor checks each sorted font's character set and opens a Face at the
 * first one that covers the character. It remembers that answer per character. Each Face wraps a
 * cairo scaled font, derives rounded line metrics and a 16.16 advance scale, and memoises each
 * glyph's index and advance.
 */
#include "shell/x11/font_set.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_ADVANCES_H
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>

namespace dw::x11 {

// The FcTrue argument makes fontconfig report parse problems. The function returns false when
// there is no current configuration or the XML fails to load.
bool LoadFontSnippet(const std::string& xml) {
  FcConfig* config = FcConfigGetCurrent();
  if (!config) return false;
  return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                        FcTrue) == FcTrue;
}

const cairo_font_options_t* FontLibrary::Options() {
  // Built once, on the first call, and never destroyed; every scaled font shares this one pointer.
  static cairo_font_options_t* const options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
    return o;
  }();
  return options;
}

namespace {
// Rounded out to whole pixels, as line boxes are.
int FloorUnits(int v) {
  // Masking the low ten bits works only because kUnits is a power of two. It also floors negative
  // values: 1500 becomes 1024, and -1500 becomes -2048.
  return v & ~(kUnits - 1);
}
int CeilUnits(int v) {
  // For example, 1500 + 1023 = 2523, and the mask takes it to 2048.
  return (v + kUnits - 1) & ~(kUnits - 1);
}
int ToUnits(double px) {
  // Rounds half up: 12.5 px becomes 12800 units.
  return static_cast<int>(std::floor(px * kUnits + 0.5));
}
}  // namespace

Face::Face(FcPattern* rendered, double pixels, int rank) : pattern_(rendered), rank_(rank) {
  // The face's own slant or condensing (the LCD face's matrix) times the size.
  FcMatrix m;
  FcMatrixInit(&m);
  FcMatrix* v = nullptr;
  // Multiplies every matrix in the pattern together; with none, the identity is kept.
  for (int i = 0; FcPatternGetMatrix(rendered, FC_MATRIX, i, &v) == FcResultMatch; ++i)
    FcMatrixMultiply(&m, &m, v);
  double px = pixels;
  // The rendered pattern's own pixel size wins when it has one; otherwise px keeps the requested
  // size.
  FcPatternGetDouble(rendered, FC_PIXEL_SIZE, 0, &px);
  cairo_matrix_t fontMatrix, ctm;
  // The off-diagonal terms change sign to carry fontconfig's y-up matrix into cairo's y-down
  // space.
  cairo_matrix_init(&fontMatrix, m.xx, -m.yx, -m.xy, m.yy, 0, 0);
  cairo_matrix_scale(&fontMatrix, px, px);
  cairo_matrix_init_identity(&ctm);
  face_ = cairo_ft_font_face_create_for_pattern(rendered);
  // On any failure scaled_ stays null, so Valid() is false and Open drops the face; the destructor
  // still frees face_ and the pattern.
  if (cairo_font_face_status(face_) != CAIRO_STATUS_SUCCESS) return;
  cairo_scaled_font_t* scaled =
      cairo_scaled_font_create(face_, &fontMatrix, &ctm, FontLibrary::Options());
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return;
  }
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
  if (!ft) {
    cairo_scaled_font_destroy(scaled);
    return;
  }
  // Advances are the face's design advances at this size rounded to whole pixels (so a
  // caption measures the same whatever the hinting), kept as units per font unit.
  const long upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  // At 12 px with an identity matrix, xScale = 12 × 1024 = 12288. With 2048 units per em,
  // advanceScale_ = (12288 << 16) / 2048 = 393216, which is 6 units per font unit.
  const auto xScale = static_cast<long>(px * kUnits * std::hypot(m.xx, m.yx));
  advanceScale_ = static_cast<long>((static_cast<long long>(xScale) << 16) / upem);
  cairo_ft_scaled_font_unlock_face(scaled);
  cairo_font_extents_t e;
  cairo_scaled_font_extents(scaled, &e);
  // The negated ascent is floored so the ascent rounds up to a whole pixel: 10.3 px gives 10547
  // units, floored as -11264, so the ascent is 11264.
  ascent_ = -FloorUnits(ToUnits(-e.ascent));
  height_ = CeilUnits(ToUnits(e.ascent + e.descent));
  scaled_ = scaled;
}

Face::~Face() {
  if (scaled_) cairo_scaled_font_destroy(scaled_);
  if (face_) cairo_font_face_destroy(face_);
  FcPatternDestroy(pattern_);
}

Face::Glyph Face::GlyphOf(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  // When the FreeType lock or the advance lookup fails, index and advance stay 0, and that result
  // is cached as well.
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled_)) {
    g.index = FcFreeTypeCharIndex(ft, c);
    FT_Fixed design = 0;
    if (FT_Get_Advance(ft, static_cast<FT_UInt>(g.index), FT_LOAD_NO_SCALE, &design) == 0) {
      // With a design advance of 1139 and the scale above, this gives 6834 units (6.67 px); adding
      // 512 and masking rounds it to 7168, exactly 7 px.
      const long long units = (static_cast<long long>(design) * advanceScale_ + 32768) >> 16;
      g.advance = static_cast<int>((units + kUnits / 2) & ~static_cast<long long>(kUnits - 1));
    }
    cairo_ft_scaled_font_unlock_face(scaled_);
  }
  glyphs_.emplace(c, g);
  return g;
}

std::string Face::Family() const {
  FcChar8* family = nullptr;
  // Returns an empty string when the pattern names no family.
  if (FcPatternGetString(pattern_, FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(family);
}

namespace {
// Only outline faces of the OpenType kind: bitmap and Type 1 faces are passed over.
bool Drawable(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const char* f = reinterpret_cast<const char*>(format);
  return std::strcmp(f, "TrueType") == 0 || std::strcmp(f, "CFF") == 0;
}
}  // namespace

FontSet::FontSet(FcPattern* pattern, FcFontSet* sorted, double pixels)
    : pattern_(pattern),
      sorted_(sorted),
      pixels_(pixels),
      lineHeight_(static_cast<int>(pixels) * kUnits) {
  // A null sorted set gives zero faces, so First and FaceFor then return null.
  const std::size_t n = sorted_ ? static_cast<std::size_t>(sorted_->nfont) : 0;
  faces_.resize(n);
  tried_.resize(n, false);
}

FontSet::~FontSet() {
  faces_.clear();
  if (sorted_) FcFontSetDestroy(sorted_);
  FcPatternDestroy(pattern_);
}

Face* FontSet::Open(std::size_t i) {
  // Each position is tried only once; a font that is not drawable, or fails to open, stays null
  // for good.
  if (!tried_[i]) {
    tried_[i] = true;
    FcPattern* font = sorted_->fonts[i];
    if (Drawable(font)) {
      // The Face takes ownership of the rendered pattern, and its destructor frees that pattern
      // even when the face is invalid.
      if (FcPattern* rendered = FcFontRenderPrepare(nullptr, pattern_, font)) {
        auto face = std::make_unique<Face>(rendered, pixels_, static_cast<int>(i));
        if (face->Valid()) faces_[i] = std::move(face);
      }
    }
  }
  return faces_[i].get();
}

Face* FontSet::First() {
  // Opens faces in order of preference until one succeeds, so this can open several.
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (Face* f = Open(i)) return f;
  return nullptr;
}

Face* FontSet::FaceFor(char32_t c) {
  auto it = byChar_.find(c);
  // Null answers are cached too, so a character that no face has is searched only once.
  if (it != byChar_.end()) return it->second;
  Face* found = nullptr;
  for (std::size_t i = 0; i < faces_.size() && !found; ++i) {
    FcCharSet* chars = nullptr;
    // Coverage comes from fontconfig's character set alone. If Open fails for a covering font, the
    // loop moves on to the next one.
    if (FcPatternGetCharSet(sorted_->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, c))
      continue;
    found = Open(i);
  }
  byChar_.emplace(c, found);
  return found;
}

FontSet& FontLibrary::Get(const ui::FontSpec& font) {
  // The GUI font has the face and weight of the system's; its size is the record's when the
  // layout was scaled.
  const int pixels = font.height > 0 ? font.height : kGuiFontPixels;
  // A missing or empty face name, or the GUI default, uses kDefaultFamily; the GUI default also
  // forces weight 400.
  const char* family = (font.guiDefault || !font.face || !*font.face) ? kDefaultFamily : font.face;
  const int weight = font.guiDefault ? 400 : font.weight;
  std::string key = family;
  // The NUL byte keeps the family apart from the numbers, so a 12 px, weight 400 record gets the
  // family followed by "\0" and "12 400".
  key += '\0' + std::to_string(pixels) + ' ' + std::to_string(weight);
  auto it = sets_.find(key);
  if (it != sets_.end()) return *it->second;

  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddDouble(p, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
  FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL);
  // Text is drawn on screen pixels: sizes are pixel sizes, at 96 dpi whatever the screen.
  FcPatternAddDouble(p, FC_DPI, 96.0);
  // Points derived from pixels at 96 dpi: 12 px becomes 9 pt.
  FcPatternAddDouble(p, FC_SIZE, pixels * 72.0 / 96.0);
  FcPatternAddDouble(p, FC_PIXEL_SIZE, pixels);
  FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Configuration substitutions run first, then cairo's font options, then fontconfig defaults
  // fill in the rest before sorting.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  cairo_ft_font_options_substitute(Options(), p);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  // With FcFalse the list is not trimmed. A null result is accepted by FontSet, which takes
  // ownership of both p and sorted.
  FcFontSet* sorted = FcFontSort(nullptr, p, FcFalse, nullptr, &result);
  auto set = std::make_unique<FontSet>(p, sorted, pixels);
  return *sets_.emplace(std::move(key), std::move(set)).first->second;
}

}  // namespace dw::x11
