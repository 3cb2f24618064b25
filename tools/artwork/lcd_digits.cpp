// The clock's LCD digits as coverage masks: the glyphs of "0123456789:" of the LCD face at
// every height the widget draws it (the time's 48 pixels and the seconds' 20, at each scale),
// so both systems draw the same strokes. The face and its condensing come from the program's
// fontconfig snippet, and the glyphs are rasterised with the settings the X11 text path uses
// (grey anti-aliasing, slight hinting, metrics hinted to whole pixels), so the X11 widget
// keeps its pixels.
//
// The file (all numbers little-endian):
//   "DWLD", u8 version (1), u8 face count
//   per face: u16 pixel height, u16 line height (the text block's height),
//     per symbol of "0123456789:": u16 advance, i16 left, i16 top (of the mask, from the pen
//     position on the line's top edge), u16 width, u16 height, u16 packed length, then the
//     packed coverage rows: PackBits (n < 128: n + 1 literal bytes; n >= 128: the next byte
//     n - 126 times).
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "artwork.h"

namespace artwork {

namespace {

constexpr char kSymbols[] = "0123456789:";
constexpr int kSymbolCount = 11;

void PutU16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

Bytes PackBits(const std::vector<std::uint8_t>& in) {
  Bytes out;
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t run = 1;
    while (i + run < in.size() && run < 129 && in[i + run] == in[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run + 126));
      out.push_back(in[i]);
      i += run;
      continue;
    }
    // Literals up to the next run of two or the 128-byte limit.
    std::size_t n = 0;
    while (i + n < in.size() && n < 128 && !(i + n + 1 < in.size() && in[i + n] == in[i + n + 1]))
      ++n;
    if (n == 0) n = 1;
    out.push_back(static_cast<std::uint8_t>(n - 1));
    out.insert(out.end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + n));
    i += n;
  }
  return out;
}

// The font file and condensing fontconfig gives the layout's "LcdD" at that height, with the
// program's snippet loaded; false when the face is not the DSEG7 one (fonts-dseg missing).
bool FindFace(const std::string& snippet, int pixels, std::string& file, int& index,
              double& condense) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool ok = FcConfigParseAndLoadFromMemory(
                config, reinterpret_cast<const FcChar8*>(snippet.c_str()), FcTrue) == FcTrue;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("LcdD"));
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = ok ? FcFontMatch(config, pattern, &result) : nullptr;
  FcChar8* family = nullptr;
  FcChar8* path = nullptr;
  FcMatrix* matrix = nullptr;
  ok = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
       std::string(reinterpret_cast<char*>(family)) == "DSEG7 Classic" &&
       FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
       FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch &&
       FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch;
  if (ok) {
    file = reinterpret_cast<char*>(path);
    condense = matrix->xx;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return ok;
}

// One height's glyphs, appended to `out`; false when the face does not give whole-pixel
// advances (the layout on both systems adds them as integers).
bool DrawFace(const std::string& file, int index, double condense, int pixels, Bytes& out) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, index);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init(&fontMatrix, condense * pixels, 0, 0, pixels, 0, 0);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  bool ok = cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (ok)
    ok = cairo_scaled_font_text_to_glyphs(font, 0, 0, kSymbols, kSymbolCount, &glyphs, &count,
                                          nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
         count == kSymbolCount;
  // The text block is one line of the face's height with the baseline at its bottom, as
  // the layout lays out this face (its ascent is its height, its descent none).
  const int lineHeight = pixels, baseline = pixels;
  PutU16(out, pixels);
  PutU16(out, lineHeight);
  for (int i = 0; ok && i < count; ++i) {
    cairo_glyph_t glyph{glyphs[i].index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &extents);
    const int advance = static_cast<int>(std::lround(extents.x_advance));
    // Hinted metrics are whole pixels, up to the rounding of the scaled outline.
    if (std::fabs(advance - extents.x_advance) > 1.0 / 1024) {
      ok = false;
      break;
    }
    // Drawn with a margin of a whole height around the glyph's cell, then cut to its ink.
    const int margin = pixels, w = advance + 2 * margin, h = lineHeight + 2 * margin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font);
    glyph.x = margin;
    glyph.y = margin + baseline;
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (data[y * stride + x]) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x + 1);
          y1 = std::max(y1, y + 1);
        }
    if (x1 <= x0) x0 = x1 = margin, y0 = y1 = margin;  // no ink (a space): an empty mask
    ok = x0 > 0 && y0 > 0 && x1 < w && y1 < h;         // the margin held all of the ink
    std::vector<std::uint8_t> coverage;
    for (int y = y0; y < y1; ++y)
      coverage.insert(coverage.end(), data + y * stride + x0, data + y * stride + x1);
    cairo_surface_destroy(surface);
    const Bytes packed = PackBits(coverage);
    ok = ok && packed.size() <= 0xFFFF;
    PutU16(out, advance);
    PutU16(out, x0 - margin);
    PutU16(out, y0 - margin);
    PutU16(out, x1 - x0);
    PutU16(out, y1 - y0);
    PutU16(out, static_cast<int>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  if (glyphs) cairo_glyph_free(glyphs);
  cairo_scaled_font_destroy(font);
  cairo_font_face_destroy(face);
  return ok;
}

}  // namespace

Bytes DrawLcdDigits(const std::string& fontSnippet) {
  // The time's and the seconds' heights at each of the widget's scales, rounded to the
  // nearest pixel as the scaled layout rounds font heights.
  static constexpr int kLayoutHeights[] = {48, 20};
  static constexpr double kScales[] = {1.0, 1.25, 1.5, 1.75, 2.0};
  std::vector<int> heights;
  for (int base : kLayoutHeights)
    for (double scale : kScales) heights.push_back(static_cast<int>(std::lround(base * scale)));
  Bytes out{'D', 'W', 'L', 'D', 1, static_cast<std::uint8_t>(heights.size())};
  for (int pixels : heights) {
    std::string file;
    int index = 0;
    double condense = 1;
    if (!FindFace(fontSnippet, pixels, file, index, condense)) {
      std::fprintf(stderr, "deskwatch-artwork: no DSEG7 Classic face for LcdD (fonts-dseg?)\n");
      return {};
    }
    if (!DrawFace(file, index, condense, pixels, out)) {
      std::fprintf(stderr, "deskwatch-artwork: the LCD face at %d px does not fit the masks\n",
                   pixels);
      return {};
    }
  }
  return out;
}

}  // namespace artwork
