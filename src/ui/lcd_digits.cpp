#include "ui/lcd_digits.h"

#include <algorithm>

namespace dw::ui {

namespace {

constexpr int kSymbolCount = 11;
// A text longer than any clock's is laid out by the system as any other text.
constexpr std::size_t kMaxServed = 16;
// No glyph of a clock is larger than this; a larger one is a damaged file.
constexpr int kMaxSide = 1024;

int SymbolIndex(char c) {
  if (c == ':') return 10;
  if (c >= '0' && c <= '9') return c - '0';
  return -1;
}

// Little-endian reads that fail, and stay failed, past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  int U8() {
    if (!Need(1)) return 0;
    return bytes_[at_++];
  }
  int U16() {
    if (!Need(2)) return 0;
    const int v = bytes_[at_] | (bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int I16() {
    const int v = U16();
    return v >= 0x8000 ? v - 0x10000 : v;
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (!Need(n)) return {};
    auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }

 private:
  bool Need(std::size_t n) {
    if (ok_ && bytes_.size() - at_ >= n) return true;
    ok_ = false;
    return false;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// PackBits: n < 128 is n + 1 literal bytes, n >= 128 the next byte n - 126 times. True when
// the packed bytes make exactly `out.size()` bytes.
bool Unpack(std::span<const std::uint8_t> packed, std::vector<std::uint8_t>& out) {
  std::size_t in = 0, made = 0;
  while (in < packed.size()) {
    const int n = packed[in++];
    if (n < 128) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      if (packed.size() - in < count || out.size() - made < count) return false;
      std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(in), count,
                  out.begin() + static_cast<std::ptrdiff_t>(made));
      in += count;
      made += count;
    } else {
      const std::size_t count = static_cast<std::size_t>(n) - 126;
      if (in >= packed.size() || out.size() - made < count) return false;
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(made), count, packed[in++]);
      made += count;
    }
  }
  return made == out.size();
}

}  // namespace

std::optional<LcdDigits> LcdDigits::Decode(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  const auto magic = r.Take(4);
  if (!r.Ok() || !std::equal(magic.begin(), magic.end(), "DWLD")) return std::nullopt;
  const int version = r.U8(), faces = r.U8();
  if (!r.Ok() || version != 1 || faces == 0) return std::nullopt;
  LcdDigits digits;
  digits.faces_.resize(static_cast<std::size_t>(faces));
  for (Face& face : digits.faces_) {
    face.pixels = r.U16();
    face.lineHeight = r.U16();
    if (!r.Ok() || face.pixels <= 0 || face.lineHeight <= 0 || face.lineHeight > kMaxSide)
      return std::nullopt;
    for (Glyph& g : face.glyphs) {
      g.advance = r.U16();
      g.left = r.I16();
      g.top = r.I16();
      g.width = r.U16();
      g.height = r.U16();
      const int packedLength = r.U16();
      const auto packed = r.Take(static_cast<std::size_t>(packedLength));
      if (!r.Ok() || g.advance > kMaxSide || g.width > kMaxSide || g.height > kMaxSide)
        return std::nullopt;
      g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
      if (!Unpack(packed, g.coverage)) return std::nullopt;
    }
  }
  // Every byte is part of a face: anything after the last one is a damaged file too.
  if (!r.Take(1).empty()) return std::nullopt;
  return digits;
}

std::vector<int> LcdDigits::Heights() const {
  std::vector<int> heights;
  for (const Face& f : faces_) heights.push_back(f.pixels);
  return heights;
}

const LcdDigits::Face* LcdDigits::FaceFor(const FontSpec& font) const {
  if (font.guiDefault || !font.face || std::string_view(font.face) != kLcdFaceName) return nullptr;
  for (const Face& f : faces_)
    if (f.pixels == font.height) return &f;
  return nullptr;
}

bool LcdDigits::Serves(std::string_view text, const FontSpec& font) const {
  if (text.empty() || text.size() > kMaxServed) return false;
  for (char c : text)
    if (SymbolIndex(c) < 0) return false;
  return FaceFor(font) != nullptr;
}

std::vector<MaskPlacement> LcdDigits::LayOut(std::string_view text, const FontSpec& font,
                                             const TextPlan& plan, int boxWidth, int boxHeight,
                                             int dx, int dy) const {
  std::vector<MaskPlacement> placements;
  if (plan.wrap || !Serves(text, font)) return placements;
  const Face& face = *FaceFor(font);
  // Measured as the system measures a line: the advances side by side, one line high.
  int textWidth = 0;
  for (char c : text) textWidth += face.glyphs[SymbolIndex(c)].advance;
  const BlockOrigin o = PlaceTextBlock(plan, boxWidth, boxHeight, textWidth, face.lineHeight);
  int pen = o.x + dx;
  for (char c : text) {
    const Glyph& g = face.glyphs[SymbolIndex(c)];
    const int x = pen + g.left, y = o.y + dy + g.top;
    pen += g.advance;
    // Cut to the box, as the text is clipped to it.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + g.width, boxWidth), y1 = std::min(y + g.height, boxHeight);
    if (x1 <= x0 || y1 <= y0) continue;
    MaskPlacement p;
    p.mask.data = g.coverage.data() + static_cast<std::size_t>(y0 - y) * g.width + (x0 - x);
    p.mask.width = x1 - x0;
    p.mask.height = y1 - y0;
    p.mask.stride = g.width;
    p.x = x0;
    p.y = y0;
    placements.push_back(p);
  }
  return placements;
}

}  // namespace dw::ui
