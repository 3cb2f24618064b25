// The clock's digit masks: a damaged file gives no masks (never a crash), the embedded one
// has every height the widget draws the clock at, and a time is placed in its label box as
// the caption rules place a measured text, cut to the box.
#include "ui/lcd_digits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "ui/main_layout.h"
#include "ui/scale.h"

namespace dw::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A glyph of the small test face; its coverage byte at (col, row) is 1 + row * 16 + col, so
// the cut a placement starts at shows in its first byte.
struct TestGlyph {
  int advance, left, top, width, height;
};
constexpr TestGlyph kDigit{6, 1, 0, 4, 10}, kColon{2, 0, 2, 2, 6};

std::uint8_t CoverageAt(int col, int row) {
  return static_cast<std::uint8_t>(1 + row * 16 + col);
}

// A file of one 10-pixel face: every digit kDigit, the colon kColon. The coverage goes in
// literal packets, the colon's in one run packet (its bytes all 200).
Bytes TestFile(int pixels = 10) {
  Bytes out{'D', 'W', 'L', 'D', 1, 1};
  PutU16(out, pixels);
  PutU16(out, 10);
  for (int i = 0; i < 11; ++i) {
    const TestGlyph g = i < 10 ? kDigit : kColon;
    PutU16(out, g.advance);
    PutU16(out, g.left);
    PutU16(out, g.top);
    PutU16(out, g.width);
    PutU16(out, g.height);
    Bytes packed;
    if (i < 10) {
      for (int row = 0; row < g.height; ++row) {
        packed.push_back(static_cast<std::uint8_t>(g.width - 1));
        for (int col = 0; col < g.width; ++col) packed.push_back(CoverageAt(col, row));
      }
    } else {
      packed = {static_cast<std::uint8_t>(g.width * g.height + 126), 200};
    }
    PutU16(out, static_cast<int>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

FontSpec Lcd(int height) {
  FontSpec f;
  f.height = height;
  f.face = "LcdD";
  return f;
}

TEST(LcdDigitsDecode, DamagedFilesGiveNoMasks) {
  ASSERT_TRUE(LcdDigits::Decode(TestFile()).has_value());
  // Every cut short file, the empty one included.
  const Bytes good = TestFile();
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(LcdDigits::Decode(std::span(good.data(), n)).has_value()) << n << " bytes";

  // The first digit's record starts at byte 10: advance, left, top, width, height, packed
  // length; its packed bytes at 22.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"another magic", 0, 'X'},
      {"a later version", 4, 2},
      {"no faces", 5, 0},
      {"two faces announced, one there", 5, 2},
      {"a line height of none", 8, 0},
      {"a glyph wider than any clock's", 17, 0x40},
      {"a mask one row taller than its bytes", 18, 11},
      {"a literal packet running past the mask", 22, 9},
      {"a packed length past the file", 21, 0x7F},
  };
  for (const Case& c : cases) {
    Bytes bad = TestFile();
    bad[c.at] = c.value;
    EXPECT_FALSE(LcdDigits::Decode(bad).has_value()) << c.what;
  }
  Bytes trailing = TestFile();
  trailing.push_back(0);
  EXPECT_FALSE(LcdDigits::Decode(trailing).has_value()) << "a byte after the last face";
  // A run packet that makes more bytes than the colon's mask holds.
  Bytes longRun = TestFile();
  longRun[longRun.size() - 2] += 1;
  EXPECT_FALSE(LcdDigits::Decode(longRun).has_value()) << "a run past the mask";
}

TEST(LcdDigitsDecode, TheEmbeddedMasksHaveTheClockAtEveryScale) {
  const auto digits = LcdDigits::Decode(assets::LcdDigitMasks());
  ASSERT_TRUE(digits.has_value());
  for (double scale : kScaleSteps) {
    const auto layout = ScaledLayout(MainLayout(), scale);
    for (const ControlRecord& r : layout) {
      if (std::strcmp(r.name, name::kTime) != 0 && std::strcmp(r.name, name::kSeconds) != 0)
        continue;
      EXPECT_TRUE(digits->Serves("12:34", r.font)) << r.name << " at " << scale;
      // Every glyph of the text has ink in the box.
      EXPECT_EQ(digits->LayOut("12:34", r.font, LabelTextPlan(r), r.width, r.height, 0, 0).size(),
                5u)
          << r.name << " at " << scale;
    }
  }
}

TEST(LcdDigitsServes, OnlyShortTimesInTheLcdFaceAtAKnownHeight) {
  const auto digits = LcdDigits::Decode(TestFile());
  ASSERT_TRUE(digits.has_value());
  FontSpec other = Lcd(10);
  other.face = "黑体";
  FontSpec gui = Lcd(10);
  gui.guiDefault = true;
  struct Case {
    const char* text;
    FontSpec font;
    bool served;
  } cases[] = {
      {"07", Lcd(10), true},     {"12:34", Lcd(10), true},
      {"", Lcd(10), false},      {"7℃", Lcd(10), false},
      {"1 2", Lcd(10), false},   {"-5", Lcd(10), false},
      {"12:3a", Lcd(10), false}, {"0123456789:012345", Lcd(10), false},
      {"12:34", Lcd(11), false}, {"12:34", other, false},
      {"12:34", gui, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(digits->Serves(c.text, c.font), c.served)
        << c.text << " " << c.font.face << " " << c.font.height;
}

struct Placed {
  int x, y, width, height;
  std::uint8_t first;  // the mask's first byte, which tells where it was cut

  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "{" << p.x << "," << p.y << " " << p.width << "x" << p.height << " first "
            << static_cast<int>(p.first) << "}";
}

TEST(LcdDigitsLayOut, PlacesTheTextAsTheCaptionRulesAndCutsItToTheBox) {
  const auto digits = LcdDigits::Decode(TestFile());
  ASSERT_TRUE(digits.has_value());
  const TextPlan centred{false, true, HAlign::Centre}, left{false, true, HAlign::Left},
      top{false, false, HAlign::Centre};
  // "1:2" is 6 + 2 + 6 = 14 wide and 10 high; a digit's ink starts 1 right of its pen.
  const std::uint8_t d0 = CoverageAt(0, 0);
  struct Case {
    const char* what;
    TextPlan plan;
    int boxWidth, boxHeight, dx, dy;
    std::vector<Placed> expected;
  } cases[] = {
      {"centred both ways",
       centred,
       30,
       20,
       0,
       0,
       {{9, 5, 4, 10, d0}, {14, 7, 2, 6, 200}, {17, 5, 4, 10, d0}}},
      {"left, centred vertically",
       left,
       30,
       20,
       0,
       0,
       {{1, 5, 4, 10, d0}, {6, 7, 2, 6, 200}, {9, 5, 4, 10, d0}}},
      {"at the top",
       top,
       30,
       20,
       0,
       0,
       {{9, 0, 4, 10, d0}, {14, 2, 2, 6, 200}, {17, 0, 4, 10, d0}}},
      {"shifted",
       centred,
       30,
       20,
       2,
       -1,
       {{11, 4, 4, 10, d0}, {16, 6, 2, 6, 200}, {19, 4, 4, 10, d0}}},
      {"wider than the box: centred over it, cut on both sides",
       centred,
       10,
       10,
       0,
       0,
       {{0, 0, 3, 10, CoverageAt(1, 0)}, {4, 2, 2, 6, 200}, {7, 0, 3, 10, d0}}},
      {"taller than the box: cut above and below",
       centred,
       30,
       6,
       0,
       0,
       {{9, 0, 4, 6, CoverageAt(0, 2)}, {14, 0, 2, 6, 200}, {17, 0, 4, 6, CoverageAt(0, 2)}}},
      {"glyphs wholly outside are left out", centred, 4, 10, 0, 0, {{1, 2, 2, 6, 200}}},
      {"shifted out of the box", centred, 30, 20, 0, 20, {}},
  };
  for (const Case& c : cases) {
    std::vector<Placed> got;
    for (const MaskPlacement& p :
         digits->LayOut("1:2", Lcd(10), c.plan, c.boxWidth, c.boxHeight, c.dx, c.dy)) {
      // Rows step by the whole glyph's width, however it was cut (the colon's bytes are 200).
      EXPECT_EQ(p.mask.stride, p.mask.data[0] == 200 ? kColon.width : kDigit.width) << c.what;
      got.push_back({p.x, p.y, p.mask.width, p.mask.height, p.mask.data[0]});
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
  // What the masks do not draw: a wrapped plan, another face, an unknown height.
  const TextPlan wrapped{true, false, HAlign::Centre};
  EXPECT_TRUE(digits->LayOut("1:2", Lcd(10), wrapped, 30, 20, 0, 0).empty());
  EXPECT_TRUE(digits->LayOut("1:2", Lcd(12), centred, 30, 20, 0, 0).empty());
  EXPECT_TRUE(digits->LayOut("1x2", Lcd(10), centred, 30, 20, 0, 0).empty());
}

}  // namespace
}  // namespace dw::ui
