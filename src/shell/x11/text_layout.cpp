#include "shell/x11/text_layout.h"

#include <algorithm>
#include <climits>

#include "ui/interaction/text_rules.h"

namespace dw::x11 {

namespace {
// No control shows more than a few hundred characters, but a caption may be megabytes (a
// page's field that runs to a late end marker); only a head that covers any box is laid out.
constexpr std::size_t kMaxLaidOutBytes = 4096;

std::string_view VisibleHead(std::string_view utf8) {
  if (utf8.size() <= kMaxLaidOutBytes) return utf8;
  std::size_t end = kMaxLaidOutBytes;
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

// Malformed UTF-8 shows as U+FFFD, one per byte that does not start a whole character.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int more = b < 0x80             ? 0
                     : (b & 0xE0) == 0xC0 ? 1
                     : (b & 0xF0) == 0xE0 ? 2
                     : (b & 0xF8) == 0xF0 ? 3
                                          : -1;
    char32_t c = more == 0 ? b : more == 1 ? (b & 0x1F) : more == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = more >= 0 && i + static_cast<std::size_t>(more) < s.size();
    for (int k = 1; ok && k <= more; ++k) {
      const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      ok = (t & 0xC0) == 0x80;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

void EncodeUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// How a character takes part in line breaking.
enum class Kind { Space, Ideographic, Opening, Closing, Hyphen, Glue, Mark, Word };

bool In(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

Kind KindOf(char32_t c) {
  if (c == U' ' || c == U'\t' || c == 0x3000) return Kind::Space;
  if ((c >= 0x300 && c <= 0x36F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return Kind::Mark;
  if (In(c, U"([{$£¥€（【「『〈《〔［｛￥")) return Kind::Opening;
  if (In(c,
         U")]},.:;!?%"
         U"°℃℉‰…）】」』〉》〕］｝，。、：；！？％ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ"))
    return Kind::Closing;
  if (c == U'-' || c == U'/') return Kind::Hyphen;
  // Quotation marks hold on to both neighbours.
  if (In(c, U"\"'“”‘’")) return Kind::Glue;
  if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3001 && c <= 0x33FF) ||
      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
      (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
      (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD))
    return Kind::Ideographic;
  return Kind::Word;
}

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// Letters of the scripts that mark a word broken across lines with a hyphen.
bool IsLetter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}
}  // namespace

bool MayBreakBetween(char32_t before, char32_t after, char32_t earlier) {
  const Kind a = KindOf(before), b = KindOf(after);
  if (b == Kind::Mark || b == Kind::Space) return false;
  if (a == Kind::Space) return b != Kind::Closing && b != Kind::Glue;
  if (a == Kind::Opening || a == Kind::Glue) return false;
  if (b == Kind::Closing || b == Kind::Glue || b == Kind::Hyphen) return false;
  if (a == Kind::Hyphen) return !IsDigit(after);
  if (a == Kind::Ideographic || b == Kind::Ideographic) return true;
  if (a == Kind::Closing) {
    if (b == Kind::Opening) return true;
    // A comma or colon between digits holds a number together ("08:21"), not after words.
    if (In(before, U",.:;")) return IsDigit(after) && !IsDigit(earlier);
    if (In(before, U"%°℃℉‰")) return false;  // a unit stays with what follows it
    return true;
  }
  return false;
}

std::string TextLayout::LineText(std::size_t line) const {
  std::string out;
  if (line >= lines.size()) return out;
  for (std::size_t i = lines[line].begin; i < lines[line].end; ++i) EncodeUtf8(text[i], out);
  return out;
}

namespace {
constexpr char32_t kHyphen = 0x2010;

// A word longer than the line is cut between two characters; between two letters the cut is
// marked with a hyphen, which must fit too, so the cut may come a character or two earlier.
// `end` is the first character left out; the hyphen, if any, is placed after `end` - 1.
TextLayout::Glyph Hyphenate(TextLayout& t, std::size_t start, std::size_t& end, std::size_t stop,
                            int stopX, int limit) {
  TextLayout::Glyph h;
  auto at = [&](std::size_t k) { return k == stop ? stopX : t.glyphs[k].x; };
  if (!IsLetter(t.text[end - 1]) || !IsLetter(t.text[end]) || !t.glyphs[end - 1].face) return h;
  Face* face = t.glyphs[end - 1].face;
  Face::Glyph g = face->GlyphOf(kHyphen);
  if (g.index == 0) return h;
  while (end > start + 1 && at(end) + g.advance > limit) --end;
  if (!IsLetter(t.text[end - 1]) || !IsLetter(t.text[end])) return h;
  h.face = face;
  h.index = g.index;
  h.x = at(end);
  return h;
}

// Whole pixels, the way a centred line is placed: half a pixel goes right.
int HalfRoundedUp(int units) {
  return (units + kUnits / 2) & ~(kUnits - 1);
}

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// The glyph of each character: the first face that has it. A space never picks a face of
// its own: it goes with the better (earlier in the set) of the faces of the characters on
// either side of it, so a space between a Chinese word and a Latin one stays in the face
// of the Chinese text unless the Latin word's face comes first.
void FindGlyphs(FontSet& fonts, TextLayout& t) {
  t.glyphs.resize(t.text.size());
  auto set = [&](std::size_t i, Face* face) {
    const char32_t c = t.text[i] == U'\t' ? U' ' : t.text[i];
    const Face::Glyph glyph = face->GlyphOf(c);
    TextLayout::Glyph& g = t.glyphs[i];
    g.face = face;
    g.index = glyph.index;
    g.x = glyph.advance;  // the advance for now; a position once the lines are known
  };
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const char32_t c = t.text[i];
    if (c == U'\n' || (c < 0x20 && c != U'\t') || c == 0x7F || IsBlank(c)) continue;
    Face* face = fonts.FaceFor(c);
    if (!face) face = fonts.First();  // drawn as the face's box for missing characters
    if (face) set(i, face);
  }
  Face* before = nullptr;
  for (std::size_t i = 0; i < t.text.size();) {
    const char32_t c = t.text[i];
    if (c == U'\n') before = nullptr;
    if (!IsBlank(c)) {
      if (t.glyphs[i].face) before = t.glyphs[i].face;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < t.text.size() && IsBlank(t.text[end])) ++end;
    Face* after = end < t.text.size() && t.text[end] != U'\n' ? t.glyphs[end].face : nullptr;
    Face* face = !before                          ? after
                 : !after                         ? before
                 : after->Rank() < before->Rank() ? after
                                                  : before;
    if (!face) face = fonts.FaceFor(U' ');
    if (!face) face = fonts.First();
    for (; i < end; ++i)
      if (face) set(i, face);
  }
}
}  // namespace

TextLayout LayOut(FontSet& fonts, const std::string& utf8, int wrapWidth, ui::HAlign align) {
  TextLayout t;
  t.text = DecodeUtf8(ui::DisplayLineBreaks(VisibleHead(utf8)));
  FindGlyphs(fonts, t);
  const int limit = wrapWidth > 0 ? wrapWidth * kUnits : INT_MAX;
  std::vector<int> advance(t.text.size());
  for (std::size_t i = 0; i < t.text.size(); ++i) advance[i] = t.glyphs[i].x;
  const int tabWidth = 8 * (fonts.First() ? fonts.First()->GlyphOf(U' ').advance : 0);
  std::vector<std::size_t> breaks;

  // Lines: each paragraph filled greedily, ending at the last opportunity that fits, or
  // between two characters when a word alone is wider than the line.
  std::size_t p = 0;
  while (true) {
    std::size_t paragraphEnd = t.text.find(U'\n', p);
    if (paragraphEnd == std::u32string::npos) paragraphEnd = t.text.size();
    std::size_t start = p;
    do {
      int x = 0;
      std::size_t end = paragraphEnd, stop = paragraphEnd;
      breaks.clear();
      bool wrapped = false;
      TextLayout::Glyph hyphen;
      for (std::size_t j = start; j < paragraphEnd; ++j) {
        const char32_t c = t.text[j];
        if (j > start && MayBreakBetween(t.text[j - 1], c, j > 1 ? t.text[j - 2] : U' '))
          breaks.push_back(j);
        int adv = advance[j];
        if (c == U'\t' && tabWidth > 0) adv = (x / tabWidth + 1) * tabWidth - x;
        if (j > start && !IsBlank(c) && x + adv > limit) {
          // The last opportunity where the line fits: its spaces count, but for the last.
          end = start;
          for (std::size_t k = breaks.size(); k-- > 0 && end == start;) {
            const std::size_t b = breaks[k];
            int width = b == j ? x : t.glyphs[b].x;
            if (IsBlank(t.text[b - 1])) width -= advance[b - 1];
            if (width <= limit) end = b;
          }
          stop = j;
          wrapped = true;
          if (end == start) {
            end = j;
            while (end > start + 1 && t.glyphs[end - 1].x + advance[end - 1] > limit) --end;
            hyphen = Hyphenate(t, start, end, j, x, limit);
          }
          break;
        }
        t.glyphs[j].x = x;
        x += adv;
      }
      TextLayout::Line line;
      line.begin = start;
      line.end = end;
      // The line ends where its first character left out starts.
      line.width = end == stop ? x : t.glyphs[end].x;
      if (hyphen.face) {
        line.hyphen = hyphen;
        line.width = hyphen.x + hyphen.face->GlyphOf(kHyphen).advance;
      }
      // A space the line was wrapped after takes no room.
      if (wrapped && end > start && KindOf(t.text[end - 1]) == Kind::Space)
        line.width = t.glyphs[end - 1].x;
      t.lines.push_back(line);
      start = end;
    } while (start < paragraphEnd);
    if (paragraphEnd >= t.text.size()) break;
    p = paragraphEnd + 1;
    if (p == t.text.size()) break;  // a final line break opens no empty line
  }
  if (t.lines.empty()) t.lines.push_back(TextLayout::Line{});

  // Each line is one font size high; every face in it is centred in that height on its own
  // ascent and descent, and the line spans them all.
  const int lineHeight = fonts.LineHeight();
  int y = 0, widest = 0;
  for (TextLayout::Line& line : t.lines) {
    int top = INT_MAX;
    auto take = [&](const Face* f) {
      if (!f) return;
      const int leading = lineHeight - f->Height();
      top = std::min(top, -f->Ascent() - leading / 2);
    };
    Face* seen = nullptr;
    for (std::size_t j = line.begin; j < line.end; ++j)
      if (Face* f = t.glyphs[j].face; f && f != seen) take(seen = f);
    if (top == INT_MAX) take(fonts.First());
    if (top == INT_MAX) top = 0;
    int bottom = INT_MIN;
    seen = nullptr;
    for (std::size_t j = line.begin; j < line.end; ++j)
      if (Face* f = t.glyphs[j].face; f && f != seen) {
        seen = f;
        bottom = std::max(bottom, -f->Ascent() - (lineHeight - f->Height()) / 2 + lineHeight);
      }
    if (bottom == INT_MIN) bottom = top + lineHeight;
    line.baseline = y - top;
    y += bottom - top;
    widest = std::max(widest, line.width);
  }
  const int blockWidth = wrapWidth > 0 ? wrapWidth * kUnits : widest;
  int left = INT_MAX, right = 0;
  for (TextLayout::Line& line : t.lines) {
    if (align == ui::HAlign::Centre) line.x = HalfRoundedUp((blockWidth - line.width) / 2);
    left = std::min(left, line.x);
    right = std::max(right, line.x + line.width);
  }
  auto floorPx = [](int u) { return u >= 0 ? u / kUnits : -((-u + kUnits - 1) / kUnits); };
  auto ceilPx = [&](int u) { return -floorPx(-u); };
  t.width = ceilPx(right) - floorPx(left);
  t.height = ceilPx(y);
  return t;
}

void Show(cairo_t* cr, const TextLayout& layout, int x, int y) {
  std::vector<cairo_glyph_t> run;
  for (const TextLayout::Line& line : layout.lines) {
    std::size_t j = line.begin;
    while (j < line.end) {
      Face* face = layout.glyphs[j].face;
      run.clear();
      for (; j < line.end && layout.glyphs[j].face == face; ++j) {
        const TextLayout::Glyph& g = layout.glyphs[j];
        const char32_t c = layout.text[j];
        if (!face || IsBlank(c)) continue;
        run.push_back({g.index, x + static_cast<double>(line.x + g.x) / kUnits,
                       y + static_cast<double>(line.baseline) / kUnits});
      }
      if (!face || run.empty()) continue;
      cairo_set_scaled_font(cr, face->Scaled());
      cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    }
    if (const TextLayout::Glyph& h = line.hyphen; h.face) {
      cairo_glyph_t g{h.index, x + static_cast<double>(line.x + h.x) / kUnits,
                      y + static_cast<double>(line.baseline) / kUnits};
      cairo_set_scaled_font(cr, h.face->Scaled());
      cairo_show_glyphs(cr, &g, 1);
    }
  }
}

}  // namespace dw::x11
