// The look table: the light look shows every colour as the model has it; the dark one turns
// the face's, the ring's and the ink's colours into its own and leaves any other; each look's
// face picture, decoded, has exactly the face and ring the labels are painted in (a label on
// a face of another tone would show as a patch).
#include "shell/front/look_table.h"

#include <gtest/gtest.h>

#include "picture/picture.h"

namespace dw::shell::front {
namespace {

constexpr ui::Colour kFace = 0xF0E6DF, kRing = 0x444444;

TEST(LookTable, ColoursByLookAndRole) {
  struct Case {
    ui::Look look;
    bool ink;
    ui::Colour described, shown;
  } cases[] = {
      {ui::Look::Light, false, kFace, kFace},
      {ui::Look::Light, true, 0x000000, 0x000000},
      {ui::Look::Light, true, kFace, kFace},
      {ui::Look::Dark, false, kFace, 0x342C28},
      {ui::Look::Dark, false, kRing, 0x1A1614},
      {ui::Look::Dark, true, 0x000000, 0xECE6E2},
      {ui::Look::Dark, true, kFace, 0xBCB0AA},  // the credits' text on the ring
      {ui::Look::Dark, true, 0xFFFFFF, 0x74645C},
      {ui::Look::Dark, true, 0xA0A0A0, 0x0D0B0A},
      // Colours the look does not know stay: a weather icon's, the default button face.
      {ui::Look::Dark, false, 0x123456, 0x123456},
      {ui::Look::Dark, false, ui::kDefaultColour, ui::kDefaultColour},
      {ui::Look::Dark, true, 0x0000FF, 0x0000FF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ink ? ShownInk(c.look, c.described) : ShownBackground(c.look, c.described), c.shown)
        << ui::LookName(c.look) << " " << c.ink << " " << std::hex << c.described;
}

std::uint32_t Rgb(ui::Colour colourRef) {
  return ((colourRef & 0xFF) << 16) | (colourRef & 0xFF00) | ((colourRef >> 16) & 0xFF);
}

TEST(LookTable, TheFacePicturesHaveTheLabelsFaceAndRing) {
  for (ui::Look look : {ui::Look::Light, ui::Look::Dark})
    for (bool twice : {false, true}) {
      const auto bytes = FacePicture(look, twice);
      const auto picture = ui::DecodePicture(ByteSet(bytes.begin(), bytes.end()), 0xFFFFFF);
      ASSERT_TRUE(picture) << ui::LookName(look) << twice;
      const ui::Frame& f = picture->frames.front();
      const int scale = twice ? 2 : 1;
      ASSERT_EQ(f.width, 340 * scale);
      ASSERT_EQ(f.height, 340 * scale);
      // A plain spot of the face (where the time's label sits) and of the ring (left of the
      // bottom credit), in picture pixels.
      auto at = [&](int x, int y) { return f.argb[y * scale * f.width + x * scale] & 0xFFFFFF; };
      EXPECT_EQ(at(170, 130), Rgb(ShownBackground(look, kFace))) << ui::LookName(look) << twice;
      EXPECT_EQ(at(100, 320), Rgb(ShownBackground(look, kRing))) << ui::LookName(look) << twice;
    }
  EXPECT_NE(FacePicture(ui::Look::Light, false).data(), FacePicture(ui::Look::Dark, false).data());
}

TEST(LookTable, EachLookHasItsOwnMenuAndTipColours) {
  const LookColours& light = ColoursOf(ui::Look::Light);
  const LookColours& dark = ColoursOf(ui::Look::Dark);
  // The light menu is in the face's colours; the light tip in the system's tooltip colours.
  EXPECT_EQ(light.menuFace, kFace);
  EXPECT_EQ(light.menuHighlight, kRing);
  EXPECT_EQ(light.tipBackground, 0xE1FFFFu);
  EXPECT_EQ(dark.menuFace, ShownBackground(ui::Look::Dark, kFace));
  EXPECT_NE(dark.tipBackground, light.tipBackground);
  EXPECT_NE(dark.menuText, light.menuText);
  // A heading reads quieter than the items in either look.
  EXPECT_NE(light.menuHeadingText, light.menuText);
  EXPECT_NE(dark.menuHeadingText, dark.menuText);
}

}  // namespace
}  // namespace dw::shell::front
