// The clock's times drawn from the embedded digit masks must be the very pixels that laying
// each time out as text gives, in the faces and boxes of the clock's labels at every scale:
// the masks change how the X11 widget draws its clock, not what it shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "program_fonts.h"
#include "shell/x11/canvas.h"
#include "shell/x11/text_drawing.h"
#include "ui/interaction/text_rules.h"
#include "ui/lcd_digits.h"
#include "ui/main_layout.h"
#include "ui/scale.h"

// The font and drawing libraries keep caches for the life of the process (fontconfig's
// configuration and patterns); the leak checker of sanitized builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libcairo.so\nleak:libfreetype.so\n";
}

namespace dw::x11 {
namespace {

// The label as the widget paints it: its background, then the caption, from the masks when
// `digits` is given, else laid out as text.
std::vector<unsigned char> Paint(TextDrawer& drawer, const ui::LcdDigits* digits,
                                 const ui::ControlRecord& r, const std::string& text) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
  cairo_t* cr = cairo_create(s);
  FillRect(cr, 0, 0, r.width, r.height, r.background);
  const ui::TextPlan plan = ui::LabelTextPlan(r);
  if (digits) {
    for (const ui::MaskPlacement& p : digits->LayOut(text, r.font, plan, r.width, r.height, 0, 0))
      DrawMask(cr, p.mask, p.x, p.y, r.textColour);
  } else {
    drawer.Draw(cr, text, r.font, r.textColour, plan, r.width, r.height, 0, 0, 1);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(s) * r.height);
  cairo_surface_destroy(s);
  return pixels;
}

TEST(LcdDigitMasks, EveryTimeOfTheClockLabelsHasTheLaidOutPixelsAtEveryScale) {
  ASSERT_TRUE(LoadProgramFonts());
  const auto digits = ui::LcdDigits::Decode(assets::LcdDigitMasks());
  ASSERT_TRUE(digits.has_value());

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
  for (double scale : ui::kScaleSteps) {
    const auto layout = ui::ScaledLayout(ui::MainLayout(), scale);
    TextDrawer drawer;
    for (const Case& c : cases) {
      const ui::ControlRecord* r = nullptr;
      for (const ui::ControlRecord& each : layout)
        if (std::strcmp(each.name, c.label) == 0) r = &each;
      ASSERT_NE(r, nullptr) << c.label;
      ASSERT_TRUE(digits->Serves(c.texts.back(), r->font)) << c.label << " at " << scale;
      EXPECT_NE(Paint(drawer, &*digits, *r, c.texts.back()), Paint(drawer, nullptr, *r, ""))
          << "nothing drawn";
      for (const std::string& text : c.texts)
        ASSERT_EQ(Paint(drawer, &*digits, *r, text), Paint(drawer, nullptr, *r, text))
            << c.label << " " << text << " at " << scale;
    }
  }
}

}  // namespace
}  // namespace dw::x11
