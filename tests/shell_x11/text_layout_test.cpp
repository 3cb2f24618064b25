// Captions laid out and drawn with the faces the widget really uses (the program's fontconfig
// snippet over the system's fonts): where lines wrap, how wide they measure, which face
// draws a character the first one lacks, and that drawing stays inside its box.
#include "shell/x11/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fonts.h"
#include "shell/x11/canvas.h"
#include "shell/x11/text_drawing.h"
#include "ui/interaction/text_rules.h"

// fontconfig keeps its configuration and caches for the life of the process; the leak
// checker of sanitized builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libcairo.so\n";
}

namespace dw::x11 {
namespace {

constexpr ui::FontSpec kGui{12, 400, 0, 0, 0, 0, 0, "", true};
constexpr ui::FontSpec kBold12{12, 700, 134, 0, 0, 0, 0, "", false};
constexpr ui::FontSpec kHeiti12{12, 400, 0, 3, 2, 1, 0x31, "黑体", false};
constexpr ui::FontSpec kGui24{24, 400, 0, 0, 0, 0, 0, "", true};
constexpr ui::FontSpec kLcd20{20, 400, 0, 3, 2, 1, 0x52, "LcdD", false};

class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(LoadProgramFonts()); }
  FontLibrary fonts_;
};

struct Wrapped {
  const char* what;
  ui::FontSpec font;
  const char* text;
  int wrap;
  std::vector<std::string> lines;
  std::vector<int> widths;  // pixels
};

// The lines and widths are those the captions had when pango laid them out.
TEST_F(TextLayoutTest, LinesBreakWhereCaptionsAlwaysBrokeAndMeasureTheSame) {
  const Wrapped cases[] = {
      {"a Chinese tip, between characters but never before a comma",
       kGui,
       "降低时钟周期,当前:2分钟刷新一次",
       100,
       {"降低时钟周期,当", "前:2分钟刷新一次"},
       {88, 95}},
      {"a comma may end a full line; 08:21 stays whole",
       kBold12,
       "搜索引擎要求验证,08:21 再试",
       100,
       {"搜索引擎要求验证,", "08:21 再试"},
       {100, 60}},
      {"Latin words stay whole; the space the line ends with takes no room",
       kBold12,
       "天气 sunny 晴天 cloudy",
       100,
       {"天气 sunny 晴天 ", "cloudy"},
       {85, 32}},
      {"quotation marks hold on to their neighbours",
       kHeiti12,
       "（晴）“好”。再见！",
       60,
       {"（晴）“好”", "。再见！"},
       {56, 48}},
      {"a word longer than the line is cut with a hyphen that fits too",
       kBold12,
       "aaaaaaaaaaa",
       37,
       {"aaaaa", "aaaaaa"},
       {33, 36}},
      {"the spaces a line keeps count, all but its last",
       kGui24,
       "ab cd  ef   gh",
       60,
       {"ab ", "cd  ", "ef   ", "gh"},
       {26, 32, 34, 25}},
      {"the caption's own line breaks, unwrapped; a last one opens no line",
       kGui,
       "12\r\n晴\r\r℃\n",
       0,
       {"12", "晴", "", "℃"},
       {14, 12, 0, 11}},
      {"an empty text is one empty line", kGui, "", 0, {""}, {0}},
  };
  for (const Wrapped& c : cases) {
    SCOPED_TRACE(c.what);
    const TextLayout t = LayOut(fonts_.Get(c.font), c.text, c.wrap, ui::HAlign::Left);
    std::vector<std::string> lines;
    std::vector<int> widths;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
      lines.push_back(t.LineText(i));
      widths.push_back(t.lines[i].width / kUnits);
      EXPECT_EQ(t.lines[i].width % kUnits, 0) << "a line ends between pixels";
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(widths, c.widths);
    // Each line one font size high, the block as wide as its widest line.
    const int pixels = c.font.height;
    EXPECT_EQ(t.height, pixels * static_cast<int>(c.lines.size()));
    int widest = 0;
    for (int w : c.widths) widest = std::max(widest, w);
    EXPECT_EQ(t.width, widest);
    int w = 0, h = 0;
    TextDrawer drawer;
    drawer.Measure(c.text, c.font, c.wrap, w, h);
    EXPECT_EQ(w, t.width);
    EXPECT_EQ(h, t.height);
  }
}

TEST_F(TextLayoutTest, CentredLinesShareTheRoomLeftHalfAPixelGoingRight) {
  struct Case {
    const char* text;
    int wrap;
    std::vector<int> xs;
  } cases[] = {
      {"晴", 36, {12}},               // 24 pixels left over: 12 each side
      {"晴", 37, {13}},               // 25: the odd pixel on the left
      {"降低时钟周期", 50, {1, 13}},  // lines 48 and 24 pixels wide in 50
  };
  for (const Case& c : cases) {
    const TextLayout t = LayOut(fonts_.Get(kGui), c.text, c.wrap, ui::HAlign::Centre);
    std::vector<int> xs;
    for (const TextLayout::Line& line : t.lines) xs.push_back(line.x / kUnits);
    EXPECT_EQ(xs, c.xs) << c.text << " in " << c.wrap;
  }
}

TEST_F(TextLayoutTest, ACharacterTheFirstFaceLacksComesFromTheNextThatHasIt) {
  struct Case {
    const char* what;
    ui::FontSpec font;
    char32_t c;
    bool fromFirst;
  } cases[] = {
      {"a Chinese character in the Hei face", kHeiti12, U'晴', true},
      {"the check mark of the menu, which the Hei face lacks", kHeiti12, U'✓', false},
      {"a digit in the LCD face", kLcd20, U'8', true},
      {"a Chinese character in the LCD face", kLcd20, U'晴', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSet& set = fonts_.Get(c.font);
    Face* first = set.First();
    Face* face = set.FaceFor(c.c);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face == first, c.fromFirst) << face->Family() << " / " << first->Family();
    EXPECT_NE(face->GlyphOf(c.c).index, 0u);
    EXPECT_GT(face->GlyphOf(c.c).advance, 0);
    // Laid out, the character is drawn by that face.
    std::string utf8;
    const TextLayout t = LayOut(set,
                                c.c == U'晴'  ? "晴"
                                : c.c == U'✓' ? "✓"
                                              : "8",
                                0, ui::HAlign::Left);
    ASSERT_EQ(t.glyphs.size(), 1u);
    EXPECT_EQ(t.glyphs[0].face, face);
  }
}

TEST_F(TextLayoutTest, ASpaceGoesWithTheBetterFaceOfItsNeighbours) {
  struct Case {
    const char* what;
    ui::FontSpec font;
    const char* text;
    std::size_t space;
    std::size_t sameFaceAs;
  } cases[] = {
      {"the check mark's face comes after the Hei face, before and after it", kHeiti12, "前 ✓ 晴",
       1, 0},
      {"", kHeiti12, "前 ✓ 晴", 3, 4},
      {"between two check marks it stays in theirs", kHeiti12, "✓ ✓", 1, 0},
      {"the LCD face comes before the Chinese face it falls back to", kLcd20, "晴 12", 1, 2},
      {"at a line's end the character before it decides", kLcd20, "晴 ", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextLayout t = LayOut(fonts_.Get(c.font), c.text, 0, ui::HAlign::Left);
    ASSERT_GT(t.glyphs.size(), std::max(c.space, c.sameFaceAs));
    EXPECT_EQ(t.glyphs[c.space].face, t.glyphs[c.sameFaceAs].face) << c.text;
  }
  // The faces in those cases really differ, so the rule above is what placed the spaces.
  const TextLayout mixed = LayOut(fonts_.Get(kHeiti12), "前✓", 0, ui::HAlign::Left);
  EXPECT_NE(mixed.glyphs[0].face, mixed.glyphs[1].face);
}

TEST_F(TextLayoutTest, BadOrHugeTextsGiveABoundedQuietLayout) {
  FontSet& set = fonts_.Get(kGui);
  // Bytes that start no character each show as one replacement character.
  const TextLayout bad = LayOut(set, "\xff晴\xe6\x99", 0, ui::HAlign::Left);
  EXPECT_EQ(bad.text, U"\uFFFD晴\uFFFD\uFFFD");
  // A caption of megabytes (a page's field that ran late) lays out only a head that covers
  // any box.
  std::string huge;
  for (int i = 0; i < 400000; ++i) huge += "晴 a";
  const TextLayout head = LayOut(set, huge, 100, ui::HAlign::Left);
  EXPECT_LE(head.text.size(), 4096u);
  EXPECT_GT(head.lines.size(), 10u);
  for (const TextLayout::Line& line : head.lines) EXPECT_LE(line.width, 100 * kUnits);
}

TEST_F(TextLayoutTest, DrawingStaysInsideTheBox) {
  // A caption far larger than its box, drawn at an offset: every pixel outside the box keeps
  // the background, and some inside it are ink.
  constexpr int kW = 120, kH = 80, kX = 30, kY = 20, kBoxW = 50, kBoxH = 20;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(s);
  FillRect(cr, 0, 0, kW, kH, 0xFFFFFF);
  cairo_translate(cr, kX, kY);
  TextDrawer drawer;
  for (const ui::TextPlan& plan : {ui::TextPlan{true, true, ui::HAlign::Centre},
                                   ui::TextPlan{false, true, ui::HAlign::Centre}})
    drawer.Draw(cr, "天气获取于 12-13 08:09 上次刷新失败", kGui24, 0x000000, plan, kBoxW, kBoxH, -3,
                -5);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int inkInside = 0, inkOutside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool ink =
          (reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) != 0xFFFFFF;
      const bool inside = x >= kX && x < kX + kBoxW && y >= kY && y < kY + kBoxH;
      (inside ? inkInside : inkOutside) += ink;
    }
  cairo_surface_destroy(s);
  EXPECT_GT(inkInside, 50);
  EXPECT_EQ(inkOutside, 0);
}

TEST(MayBreakBetween, OpportunitiesOfTheWidgetsTexts) {
  struct Case {
    char32_t earlier, before, after;
    bool may;
  } cases[] = {
      {U' ', U'天', U'气', true},     {U' ', U'a', U'b', false},   {U'a', U' ', U'b', true},
      {U'a', U'b', U' ', false},      {U' ', U'天', U'，', false}, {U' ', U'天', U',', false},
      {U'天', U',', U'天', true},     {U'天', U',', U'0', true},   {U'1', U':', U'2', false},
      {U' ', U'2', U'℃', false},      {U' ', U'2', U'°', false},   {U' ', U'°', U'△', false},
      {U' ', U'（', U'晴', false},    {U' ', U'晴', U'（', true},  {U' ', U'a', U'(', false},
      {U' ', U'1', U'-', false},      {U'1', U'-', U'1', false},   {U'a', U'-', U'b', true},
      {U' ', U'好', U'”', false},     {U' ', U'“', U'好', false},  {U' ', U'刷', U'新', true},
      {U' ', U'a', U'\u0301', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MayBreakBetween(c.before, c.after, c.earlier), c.may)
        << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.after);
}

}  // namespace
}  // namespace dw::x11
