// The pictures drawn ahead at build time are exactly what the decoders give the window and the
// astronaut's box at scale 1 and 2, the shape exactly what the shape pictures cut, and the
// lookup finds them by the bytes of a copy and for nothing else.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assets/assets.h"
#include "picture/picture.h"
#include "ui/main_layout.h"
#include "ui/picture/geometry.h"
#include "ui/picture/shape.h"
#include "ui/scale.h"

namespace dw::ui {
namespace {

ByteSet Bytes(std::span<const std::uint8_t> s) {
  return ByteSet(s.begin(), s.end());
}

// Scans the layout at the given scale for the control named name::kAnimation; if none matches, a
// default ControlRecord comes back and its size, mode and backdrop feed the decode.
ControlRecord AnimationBox(double scale) {
  for (const ControlRecord& r : ScaledLayout(MainLayout(), scale))
    if (std::string(r.name) == name::kAnimation) return r;
  return {};
}

// What a window or box draws when it decodes: the picture fitted by the display mode's rule.
Frame Fitted(const Frame& full, int mode, int width, int height) {
  // Only the size of the rectangle the display mode chooses matters here; a picture already at
  // that size is returned as it is, so no needless rescale alters its pixels.
  const Rect r = PictureRect(mode, width, height, full.width, full.height);
  return r.width == full.width && r.height == full.height ? full
                                                          : ScaleFrame(full, r.width, r.height);
}

void ExpectSamePixels(const assets::ReadyRendering& ready, const Frame& decoded) {
  // Sizes are checked first so that indexing ready.argb over the decoded frame's length stays in
  // range; the message turns the flat index back into x,y.
  ASSERT_EQ(ready.width, decoded.width);
  ASSERT_EQ(ready.height, decoded.height);
  for (std::size_t i = 0; i < decoded.argb.size(); ++i)
    ASSERT_EQ(ready.argb[i], decoded.argb[i])
        << "pixel " << i % decoded.width << "," << i / decoded.width;
}

// A cross build (Windows) cannot run the tool that draws them: it decodes at start instead.
bool BuiltWithReadyPictures() {
  return !assets::ReadyShape(1).empty();
}

TEST(ReadyPictures, TheFaceAndTheFirstFrameAreWhatTheDecodersGive) {
  // Both ready-picture tests run only when this build has shapes drawn ahead; a build whose step-1
  // ready shape is empty is treated as having no ready pictures at all.
  if (!BuiltWithReadyPictures()) GTEST_SKIP() << "a build without pictures drawn ahead";
  struct Case {
    const char* what;
    std::span<const std::uint8_t> picture;
    double scale;
    bool face;
  };
  const Case cases[] = {
      {"face at 1", assets::BackgroundPicture(), 1, true},
      {"face at 2", assets::BackgroundPicture2x(), 2, true},
      {"astronaut at 1", assets::AnimationPicture(), 1, false},
      {"astronaut at 2", assets::AnimationPicture(), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ByteSet copy = Bytes(c.picture);
    int mode, width, height;
    Colour backdrop;
    std::optional<Frame> full;
    if (c.face) {
      const WindowRecord w = ScaledWindow(MainWindowLayout(), c.scale);
      // The face is fitted with display mode 2 into the client area, which is the window less its
      // frame on every side, over the window's background colour.
      mode = 2, width = w.width - 2 * w.frame, height = w.height - 2 * w.frame;
      backdrop = w.background;
      auto decoded = DecodePicture(copy, backdrop);
      ASSERT_TRUE(decoded);
      full = decoded->frames.front();
    } else {
      const ControlRecord box = AnimationBox(c.scale);
      mode = box.displayMode, width = box.width, height = box.height, backdrop = box.background;
      // Only the first frame is decoded, because the ready rendering of the astronaut is compared
      // against that frame alone.
      full = DecodeFirstFrame(copy, backdrop);
    }
    ASSERT_TRUE(full);
    const Frame expected = Fitted(*full, mode, width, height);
    int found = 0;
    // One copy may have several ready renderings; only the one with the same backdrop and the
    // fitted size is compared, and exactly one such entry must exist.
    for (const assets::ReadyRendering& ready : assets::ReadyRenderings(copy)) {
      if (ready.backdrop != backdrop || ready.width != expected.width ||
          ready.height != expected.height)
        continue;
      ++found;
      EXPECT_EQ(ready.naturalWidth, full->width);
      EXPECT_EQ(ready.naturalHeight, full->height);
      ExpectSamePixels(ready, expected);
    }
    EXPECT_EQ(found, 1);
  }
}

TEST(ReadyPictures, NoneForOtherBytes) {
  ByteSet face = Bytes(assets::BackgroundPicture());
  // Flipping one bit keeps the length, so the lookup must match on content, not on length alone.
  face[face.size() / 2] ^= 1;  // the same length, one bit apart
  const ByteSet shorter(face.begin(), face.end() - 1);
  // The shape picture is embedded too, yet it has no ready renderings.
  for (const ByteSet& other : {face, shorter, ByteSet{}, Bytes(assets::ShapePicture())})
    EXPECT_TRUE(assets::ReadyRenderings(other).empty());
}

TEST(ReadyPictures, TheShapeIsWhatTheShapePicturesCut) {
  if (!BuiltWithReadyPictures()) GTEST_SKIP() << "a build without pictures drawn ahead";
  struct Case {
    int step;
    std::span<const std::uint8_t> picture;
    std::optional<Size> size;
  };
  const int side2 = Scaled(kShapeSide, 2.0);
  const Case cases[] = {{1, assets::ShapePicture(), std::nullopt},
                        {2, assets::ShapePicture2x(), Size{side2, side2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Each step's shape is cut with kShapeKey: step 1 at the picture's own size, step 2 at the
    // shape side scaled by 2.
    const auto cut = ShapeFromPicture(Bytes(c.picture), kShapeKey, c.size);
    ASSERT_TRUE(cut);
    const auto ready = assets::ReadyShape(c.step);
    ASSERT_EQ(ready.size(), cut->size());
    for (std::size_t i = 0; i < cut->size(); ++i) {
      const shell::ShapeRect& r = (*cut)[i];
      // Ready runs hold only x, y and width, so every cut run must be one row high for the
      // comparison to be complete.
      ASSERT_EQ(r.height, 1);
      ASSERT_EQ((std::array{ready[i].x, ready[i].y, ready[i].width}),
                (std::array{r.x, r.y, r.width}))
          << "run " << i;
    }
  }
  // Ready shapes exist only for steps 1 and 2; any other step gives none.
  EXPECT_TRUE(assets::ReadyShape(3).empty());
  EXPECT_TRUE(assets::ReadyShape(0).empty());
}

}  // namespace
}  // namespace dw::ui
