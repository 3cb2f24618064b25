// The clock's times drawn from glyphs shaped once must be the very pixels that laying each
// time out gives, in the faces and boxes of the clock's labels; texts and faces the glyphs
// cannot serve fall back to layout.
#include "shell/x11/digit_glyphs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/x11/canvas.h"
#include "shell/x11/text_drawing.h"
#include "ui/interaction/text_rules.h"
#include "ui/main_layout.h"

// The font, text and drawing libraries keep caches for the life of the process (the default
// font map, fontconfig's patterns); the leak checker of sanitized builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\nleak:libcairo.so\nleak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n";
}

namespace dw::x11 {
namespace {

const ui::ControlRecord& Record(const char* name) {
  for (const ui::ControlRecord& r : ui::MainLayout())
    if (std::strcmp(r.name, name) == 0) return r;
  ADD_FAILURE() << "no control " << name;
  return ui::MainLayout()[0];
}

// The label as the widget paints it: background, then the caption.
std::vector<unsigned char> Paint(TextDrawer& drawer, const ui::ControlRecord& r,
                                 const std::string& text, int slot) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
  cairo_t* cr = cairo_create(s);
  FillRect(cr, 0, 0, r.width, r.height, r.background);
  drawer.Draw(cr, text, r.font, r.textColour, ui::LabelTextPlan(r), r.width, r.height, 0, 0, slot);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(s) * r.height);
  cairo_surface_destroy(s);
  return pixels;
}

class DigitGlyphsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* dir = std::getenv("DESKWATCH_SOURCE_DIR");
    ASSERT_NE(dir, nullptr);
    std::ifstream in(std::string(dir) + "/src/app/fonts.conf");
    std::stringstream xml;
    xml << in.rdbuf();
    ASSERT_TRUE(LoadFontSnippet(xml.str()));
  }
};

TEST_F(DigitGlyphsTest, EveryTimeOfTheClockLabelsHasTheLaidOutPixels) {
  std::vector<std::string> seconds, times;
  char buf[8];
  for (int s = 0; s < 60; ++s) {
    std::snprintf(buf, sizeof buf, "%02d", s);
    seconds.push_back(buf);
  }
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; ++m) {
      std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
      times.push_back(buf);
    }
  struct Case {
    const char* label;
    const std::vector<std::string>& texts;
  } cases[] = {{ui::name::kSeconds, seconds}, {ui::name::kTime, times}};
  TextDrawer fast, laidOut;
  laidOut.UseDigitGlyphs(false);
  for (const Case& c : cases) {
    const ui::ControlRecord& r = Record(c.label);
    EXPECT_TRUE(fast.DrawsDigitsFromGlyphs(r.font, ui::LabelTextPlan(r).align)) << c.label;
    EXPECT_NE(Paint(fast, r, c.texts.back(), 1), Paint(laidOut, r, "", 1)) << "nothing drawn";
    for (const std::string& text : c.texts)
      ASSERT_EQ(Paint(fast, r, text, 1), Paint(laidOut, r, text, 1)) << c.label << " " << text;
  }
}

TEST_F(DigitGlyphsTest, OtherTextsAndLongOnesAreLaidOut) {
  struct Case {
    const char* text;
    bool served;
  } cases[] = {{"07", true},     {"12:34", true}, {"", false},
               {"7℃", false},    {"1 2", false},  {"-5", false},
               {"12:3a", false}, {"٣", false},    {"0123456789:0123456", false}};
  for (const Case& c : cases) EXPECT_EQ(DigitGlyphs::Serves(c.text), c.served) << c.text;

  // A caption that leaves the digits and comes back draws as laid out each time.
  const ui::ControlRecord& r = Record(ui::name::kSeconds);
  TextDrawer fast, laidOut;
  laidOut.UseDigitGlyphs(false);
  for (const char* text : {"59", "NN", "00", "N°△", "13"})
    EXPECT_EQ(Paint(fast, r, text, 1), Paint(laidOut, r, text, 1)) << text;
}

TEST_F(DigitGlyphsTest, TheProbeSetsEverySymbolBesideEveryOther) {
  const std::string& p = DigitGlyphs::kProbe;
  const std::string symbols = "0123456789:";
  for (char a : symbols)
    for (char b : symbols) EXPECT_NE(p.find(std::string{a, b}), std::string::npos) << a << b;
}

}  // namespace
}  // namespace dw::x11
