// The window's edge coverage from the embedded coverage pictures, at every scale the widget is
// drawn at: a full disc inside, nothing outside, blended pixels on the circle only, and the
// same disc as the 1-bit shape of that scale; damaged pictures give no coverage.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "assets/assets.h"
#include "picture/picture.h"
#include "ui/main_layout.h"
#include "ui/picture/edge.h"
#include "ui/picture/shape.h"
#include "ui/scale.h"

namespace dw::ui {
namespace {

ByteSet Bytes(std::span<const std::uint8_t> s) {
  return ByteSet(s.begin(), s.end());
}

std::optional<EdgeCoverage> CoverageAt(double scale, Size window) {
  return WindowCoverage(Bytes(assets::CoveragePicture()), Bytes(assets::CoveragePicture2x()), scale,
                        window);
}

// The pixels the window's 1-bit shape keeps at the scale, chosen as the widget chooses them.
std::vector<bool> ShapeMask(double scale, Size window) {
  const bool larger = scale > 1.0;
  const int side = Scaled(kShapeSide, scale);
  std::optional<std::vector<shell::ShapeRect>> rects =
      larger ? ShapeFromPicture(Bytes(assets::ShapePicture2x()), 0xFFFFFF, Size{side, side})
             : ShapeFromPicture(Bytes(assets::ShapePicture()), 0xFFFFFF);
  std::vector<bool> mask(static_cast<std::size_t>(window.width) * window.height);
  if (!rects) return {};
  for (const shell::ShapeRect& r : *rects)
    for (int x = r.x; x < r.x + r.width; ++x)
      if (x < window.width && r.y < window.height)
        mask[static_cast<std::size_t>(r.y) * window.width + x] = true;
  return mask;
}

class EdgeCoverageAtScale : public ::testing::TestWithParam<double> {};

TEST_P(EdgeCoverageAtScale, IsTheShapesDiscWithABlendedRim) {
  const double scale = GetParam();
  const WindowRecord record = ScaledWindow(MainWindowLayout(), scale);
  const Size window{record.width, record.height};
  std::optional<EdgeCoverage> edge = CoverageAt(scale, window);
  ASSERT_TRUE(edge);
  ASSERT_EQ(edge->width, window.width);
  ASSERT_EQ(edge->height, window.height);
  ASSERT_EQ(edge->alpha.size(), static_cast<std::size_t>(window.width) * window.height);
  const std::vector<bool> kept = ShapeMask(scale, window);
  ASSERT_EQ(kept.size(), edge->alpha.size());

  // The disc in window pixels: 319 across, centred at (172.5, 175.5) at 1×.
  const double cx = 172.5 * scale, cy = 175.5 * scale, radius = 159.5 * scale;
  const bool drawn = scale == 1.0 || scale == 2.0;  // as made, not reduced
  int partial = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * window.width + x;
      const int a = edge->alpha[i];
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Deep inside full, far outside nothing, blended only on the circle.
      const bool wrong = (r < radius - 2 && a != 255) || (r > radius + 2 && a != 0) ||
                         // Every pixel the shape keeps is covered, every full pixel is kept:
                         // with the shape widened to the covered pixels, the blended window
                         // shows nothing more than the shape's disc and loses nothing of it.
                         (kept[i] && a == 0) || (a == 255 && !kept[i]) ||
                         // As drawn, the shape keeps a pixel exactly when at least half of it
                         // is covered.
                         (drawn && kept[i] != (a >= 128));
      ASSERT_FALSE(wrong) << "pixel " << x << "," << y << " alpha " << a << " kept " << kept[i]
                          << " at " << r - radius << " from the circle";
      if (a > 0 && a < 255) ++partial;
    }
  // A blended ring all around: at least one partial pixel per pixel of the circumference's
  // steps (about 2 · 2r rows and columns cross it).
  EXPECT_GT(partial, static_cast<int>(2 * 2 * radius));
  // Rising from the left towards the centre and falling after it, along the centre row.
  const int row = static_cast<int>(cy);
  for (int x = 1; x < window.width; ++x) {
    const int before = edge->alpha[static_cast<std::size_t>(row) * window.width + x - 1];
    const int here = edge->alpha[static_cast<std::size_t>(row) * window.width + x];
    if (x + 0.5 < cx) {
      EXPECT_GE(here, before) << x;
    } else if (x - 0.5 > cx) {
      EXPECT_LE(here, before) << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, EdgeCoverageAtScale, ::testing::ValuesIn(kScaleSteps));

TEST(EdgeCoverage, PlacedAtTheWindowsTopLeftAndCutToItsSize) {
  const std::optional<EdgeCoverage> full = CoverageAt(1.0, Size{340, 340});
  ASSERT_TRUE(full);
  struct Case {
    Size window;
  } cases[] = {{{340, 341}}, {{400, 360}}, {{200, 100}}, {{1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.width << "x" << c.window.height);
    std::optional<EdgeCoverage> edge = CoverageAt(1.0, c.window);
    ASSERT_TRUE(edge);
    ASSERT_EQ(edge->alpha.size(), static_cast<std::size_t>(c.window.width) * c.window.height);
    for (int y = 0; y < c.window.height; ++y)
      for (int x = 0; x < c.window.width; ++x) {
        const int expected =
            x < 340 && y < 340 ? full->alpha[static_cast<std::size_t>(y) * 340 + x] : 0;
        ASSERT_EQ(edge->alpha[static_cast<std::size_t>(y) * c.window.width + x], expected)
            << x << "," << y;
      }
  }
}

TEST(EdgeCoverage, DamagedPicturesOrWindowsGiveNone) {
  const ByteSet good1x = Bytes(assets::CoveragePicture());
  const ByteSet good2x = Bytes(assets::CoveragePicture2x());
  ByteSet truncated(good2x.begin(), good2x.begin() + static_cast<long>(good2x.size() / 2));
  ByteSet flipped = good1x;
  flipped[flipped.size() / 2] ^= 0x55;  // inside the compressed pixels: the checksum fails
  struct Case {
    const char* what;
    ByteSet picture1x, picture2x;
    double scale;
    Size window;
  } cases[] = {
      {"empty 1×", {}, good2x, 1.0, {340, 341}},
      {"empty 2×", good1x, {}, 1.5, {510, 512}},
      {"truncated 2×", good1x, truncated, 2.0, {680, 682}},
      {"a damaged byte", flipped, good2x, 1.0, {340, 341}},
      {"not a picture", ByteSet(4000, 0x42), good2x, 1.0, {340, 341}},
      {"1× where 2× belongs", good1x, good1x, 1.25, {425, 426}},
      {"2× where 1× belongs", good2x, good2x, 1.0, {340, 341}},
      {"an empty window", good1x, good2x, 1.0, {0, 341}},
      {"a negative window", good1x, good2x, 1.0, {340, -1}},
      {"an absurd window", good1x, good2x, 1.0, {1 << 20, 341}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(WindowCoverage(c.picture1x, c.picture2x, c.scale, c.window)) << c.what;
  // The undamaged one of a pair still serves its own scale.
  EXPECT_TRUE(WindowCoverage(good1x, truncated, 1.0, {340, 341}));
}

TEST(EdgeCoverage, CoveredRunsKeepEveryPixelWithAnyCoverage) {
  using Run = std::array<int, 4>;  // x, y, width, height
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::uint8_t> alpha;
    std::vector<Run> runs;
  };
  const std::vector<Case> cases = {
      {"a faint pixel at each end of a row",
       5,
       1,
       {1, 255, 0, 255, 1},
       {{0, 0, 2, 1}, {3, 0, 2, 1}}},
      {"rows of their own", 2, 3, {0, 0, 9, 0, 200, 200}, {{0, 1, 1, 1}, {0, 2, 2, 1}}},
      {"nothing covered", 3, 1, {0, 0, 0}, {}},
      {"pixels missing", 3, 2, {255, 255}, {}},
      {"no size", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Run> runs;
    for (const shell::ShapeRect& r : CoveredRuns(EdgeCoverage{c.width, c.height, c.alpha}))
      runs.push_back({r.x, r.y, r.width, r.height});
    EXPECT_EQ(runs, c.runs) << c.what;
  }
  // The widget's own edge: the covered runs hold every pixel with coverage, and only those.
  std::optional<EdgeCoverage> edge = CoverageAt(1.0, Size{340, 341});
  ASSERT_TRUE(edge);
  std::vector<std::uint8_t> kept(edge->alpha.size());
  for (const shell::ShapeRect& r : CoveredRuns(*edge))
    for (int x = r.x; x < r.x + r.width; ++x) kept[static_cast<std::size_t>(r.y) * 340 + x] = 1;
  for (std::size_t i = 0; i < kept.size(); ++i)
    ASSERT_EQ(kept[i] != 0, edge->alpha[i] != 0) << i % 340 << "," << i / 340;
}

}  // namespace
}  // namespace dw::ui
