// The faces captions are drawn in: fontconfig with the program's snippet finds, for each
// font record, its faces in order of preference; a face is opened (FreeType through cairo)
// the first time a character needs it and kept for the life of the library.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/layout.h"

typedef struct _FcPattern FcPattern;
typedef struct _FcFontSet FcFontSet;
typedef struct _FcCharSet FcCharSet;

namespace dw::x11 {

// Adds the program's font substitutions (fontconfig XML) to the current configuration.
// Must run before the first face is looked up. False when the snippet does not load; the
// faces then fall back to whatever the system substitutes.
bool LoadFontSnippet(const std::string& xml);

// The family the program's fontconfig snippet gives the system's default face (a CJK sans)
// for a font record without a face, and for the default GUI font.
inline constexpr const char* kDefaultFamily = "deskwatch-sans";
inline constexpr int kGuiFontPixels = 12;

// Lengths in 1/1024 pixel, so that half-pixel line placements stay exact.
inline constexpr int kUnits = 1024;

// One face at one size, ready to draw.
class Face {
 public:
  struct Glyph {
    unsigned long index = 0;
    int advance = 0;  // units, whole pixels
  };

  // `rank`: the face's place in its set, 0 the most preferred.
  Face(FcPattern* rendered, double pixels, int rank);  // takes the pattern
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  bool Valid() const { return scaled_ != nullptr; }
  int Rank() const { return rank_; }
  cairo_scaled_font_t* Scaled() const { return scaled_; }
  // The line box of the face: ascent above the baseline and ascent + descent, in units,
  // both rounded out to whole pixels.
  int Ascent() const { return ascent_; }
  int Height() const { return height_; }
  // The glyph of c (index 0, the face's "missing" box, when it has none).
  Glyph GlyphOf(char32_t c);
  // The face's family and file, for tests and diagnostics.
  std::string Family() const;

 private:
  FcPattern* pattern_;
  int rank_;
  cairo_font_face_t* face_ = nullptr;
  cairo_scaled_font_t* scaled_ = nullptr;
  int ascent_ = 0, height_ = 0;
  long advanceScale_ = 0;  // units per font unit, 16.16
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// A font record's faces in fontconfig's order of preference.
class FontSet {
 public:
  FontSet(FcPattern* pattern, FcFontSet* sorted, double pixels);  // takes both
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The first face that has a glyph for c; null when none has (or the set is empty).
  Face* FaceFor(char32_t c);
  // The preferred face: the one of empty lines and of characters no face has.
  Face* First();
  // The height a line is given: the record's pixel size, in units.
  int LineHeight() const { return lineHeight_; }

 private:
  Face* Open(std::size_t i);
  FcPattern* pattern_;
  FcFontSet* sorted_;
  double pixels_;
  int lineHeight_;
  std::vector<std::unique_ptr<Face>> faces_;  // by place in sorted_, null until opened
  std::vector<bool> tried_;
  std::unordered_map<char32_t, Face*> byChar_;
};

// The faces of every font record the program draws with, looked up once each.
class FontLibrary {
 public:
  FontLibrary() = default;
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  FontSet& Get(const ui::FontSpec& font);
  // The options every caption is drawn with: grey antialiasing, slight hinting, metrics on
  // whole pixels.
  static const cairo_font_options_t* Options();

 private:
  std::map<std::string, std::unique_ptr<FontSet>> sets_;
};

}  // namespace dw::x11
