// The scale factor's rounding and the scaled layout.
#include "ui/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/control_model.h"
#include "ui/main_layout.h"
#include "ui/properties.h"

namespace dw::ui {
namespace {

// The table fixes the step boundaries. 107/96 is about 1.115 and stays at 1, while 108/96 is
// 1.125, the midpoint between 1 and 1.25, and rounds up. Anything from 192 dpi up is capped at 2.
// Zero, negative, NaN and infinite readings all fall back to 1, not to the cap.
TEST(Scale, FromDotsPerInchToTheNearestStep) {
  struct Case {
    double dpi, scale;
  } cases[] = {{96, 1},
               {0, 1},
               {-96, 1},
               {50, 1},
               {107, 1},
               {108, 1.25},
               {120, 1.25},
               {144, 1.5},
               {168, 1.75},
               {192, 2},
               {200, 2},
               {1e9, 2},
               {std::numeric_limits<double>::quiet_NaN(), 1},
               {std::numeric_limits<double>::infinity(), 1}};
  // Streaming c.dpi names the failing row, since every row shares one EXPECT.
  for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi;
}

// ParseScale snaps a decimal to the nearest step and clamps it into 1..2, so 1.3 gives 1.25, 3
// gives 2 and 0.5 gives 1.
TEST(Scale, AnExplicitScaleIsADecimalNumber) {
  EXPECT_EQ(ParseScale("2"), 2.0);
  EXPECT_EQ(ParseScale("1.5"), 1.5);
  EXPECT_EQ(ParseScale("1.3"), 1.25);
  EXPECT_EQ(ParseScale("3"), 2.0);
  EXPECT_EQ(ParseScale("0.5"), 1.0);
  // Empty text, zero, negative values, surrounding characters or spaces, exponent form, nan/inf
  // and a value too long to hold give nullopt rather than a clamped step.
  for (const char* bad : {"", "0", "-2", "x", "2x", " 2", "1e3", "nan", "inf", "99999999999999999"})
    EXPECT_EQ(ParseScale(bad), std::nullopt) << bad;
}

TEST(Scale, TheLayoutScalesByItsEdgesAndKeepsItsNames) {
  const WindowRecord w = ScaledWindow(MainWindowLayout(), 2);
  EXPECT_EQ((std::pair{w.width, w.height}), (std::pair{680, 682}));
  EXPECT_EQ(w.frame, 6);
  EXPECT_EQ(w.scale, 2.0);  // carried to the shell for what it draws of its own
  EXPECT_EQ(ScaledFont(FontSpec{0, 400, 0, 0, 0, 0, 0, "", true}, 1.5).height, 18);
  for (double scale : kScaleSteps) {
    const auto scaled = ScaledLayout(MainLayout(), scale);
    ASSERT_EQ(scaled.size(), MainLayout().size());
    for (std::size_t i = 0; i < scaled.size(); ++i) {
      const ControlRecord& a = MainLayout()[i];
      const ControlRecord& b = scaled[i];
      EXPECT_STREQ(a.name, b.name);
      EXPECT_STREQ(a.caption, b.caption);
      // Each edge is rounded from its own unscaled coordinate, and the width is what remains. For
      // example, left 5 and width 5 at 1.25 give left lround(6.25) = 6 and right lround(12.5) =
      // 13, so the width is 7, not lround(6.25) = 6. This is what keeps touching controls
      // touching.
      EXPECT_EQ(b.left, std::lround(a.left * scale));
      EXPECT_EQ(b.left + b.width, std::lround((a.left + a.width) * scale)) << a.name;
      EXPECT_EQ(b.font.height, std::lround((a.font.height > 0 ? a.font.height : 12) * scale));
    }
  }
  // Two buttons that meet still meet at 1.25 (56 + 24 · 1.25 is not a whole pixel).
  const auto scaled = ScaledLayout(MainLayout(), 1.25);
  // Both pointers point into `scaled`, which lives to the end of the test.
  const ControlRecord* up = nullptr;
  const ControlRecord* down = nullptr;
  for (const ControlRecord& r : scaled) {
    if (std::string_view(r.name) == name::kAlphaDown) down = &r;
    if (std::string_view(r.name) == name::kAlphaUp) up = &r;
  }
  ASSERT_TRUE(up && down);
  EXPECT_EQ(down->top + down->height, up->top);
  // ScaleText drops trailing zeros, so 2 prints as "2".
  EXPECT_EQ(ScaleText(1.25), "1.25");
  EXPECT_EQ(ScaleText(2), "2");
}

TEST(Scale, AModelRelaidAtAnotherScaleKeepsItsValues) {
  const std::vector<ControlRecord> small(MainLayout().begin(), MainLayout().end());
  const std::vector<ControlRecord> large = ScaledLayout(MainLayout(), 2);
  ControlModel model(small);
  model.WriteProperty(name::kTime, prop::kLabelCaption, Text("12:34"));
  model.WriteProperty(name::kClockTimer, prop::kTimerPeriod, std::int64_t{1000});
  ASSERT_TRUE(model.Relayout(large));
  const int time = model.IndexOf(name::kTime);
  // Equal addresses show that the model now reads its records from `large` itself, so `large` has
  // to outlive the model's use of it.
  EXPECT_EQ(&model.Record(time), &large[static_cast<std::size_t>(time)]);
  EXPECT_EQ(model.ReadText(name::kTime, prop::kLabelCaption), Text("12:34"));
  EXPECT_EQ(model.Period(model.IndexOf(name::kClockTimer)), 1000);

  // Only the same controls in the same order: anything else leaves the model as it was.
  std::vector<ControlRecord> renamed = small, reclassed = small, reordered = small;
  // Each copy differs from `small` in exactly one way: a name, a class, the order, or the length.
  renamed[3].name = "other";
  reclassed[3].cls =
      reclassed[3].cls == ControlClass::Label ? ControlClass::PicBox : ControlClass::Label;
  std::swap(reordered[0], reordered[1]);
  const std::vector<ControlRecord> shorter(small.begin(), small.end() - 1);
  for (const std::vector<ControlRecord>* other :
       std::vector<const std::vector<ControlRecord>*>{&renamed, &reclassed, &reordered, &shorter}) {
    // Every refused relayout returns false and leaves the records still pointing into `large`, the
    // last accepted layout.
    EXPECT_FALSE(model.Relayout(*other));
    EXPECT_EQ(&model.Record(time), &large[static_cast<std::size_t>(time)]);
  }
}

}  // namespace
}  // namespace dw::ui
