// A caption laid out in its font set: split into lines at its line breaks and, when a wrap
// width is given, wrapped there (between words, anywhere between Chinese characters, and
// within a word only when it is longer than the line), each character drawn by the first
// face of the set that has it. No shaping: the widget's texts are Chinese, digits, Latin
// letters and a few symbols, which need none.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "shell/x11/font_set.h"
#include "ui/layout.h"

namespace dw::x11 {

// Whether a line may end between `before` and `after` (`earlier` precedes `before`): after
// spaces, around Chinese characters, never before closing punctuation or after opening
// punctuation, never inside a run of letters and digits nor inside a number like 08:21.
bool MayBreakBetween(char32_t before, char32_t after, char32_t earlier = U' ');

struct TextLayout {
  struct Glyph {
    Face* face = nullptr;  // null: nothing to draw (a control character, no face at all)
    unsigned long index = 0;
    int x = 0;  // units from the line's start
  };
  struct Line {
    std::size_t begin = 0, end = 0;  // characters of `text`
    int x = 0;                       // units from the block's left
    int width = 0;                   // units
    int baseline = 0;                // units from the block's top
    Glyph hyphen;                    // after a word cut at the line's end (else no face)
  };
  std::u32string text;        // the laid-out characters, line breaks included
  std::vector<Glyph> glyphs;  // one per character of `text`
  std::vector<Line> lines;
  int width = 0, height = 0;  // pixels: the block's size

  // The characters of a line, as UTF-8 (for tests and diagnostics).
  std::string LineText(std::size_t line) const;
};

// Lays out UTF-8 text (`wrapWidth` pixels wide; 0: no wrapping). Lines are aligned within the
// wrap width, or within the widest line when there is none; each line is one font size high.
TextLayout LayOut(FontSet& fonts, const std::string& utf8, int wrapWidth, ui::HAlign align);

// Draws the block with its top-left at (x, y) in the current source of `cr`.
void Show(cairo_t* cr, const TextLayout& layout, int x, int y);

}  // namespace dw::x11
