#include "shell/front/look_table.h"

#include "assets/assets.h"

namespace dw::shell::front {

namespace {
// The described colours (COLORREF, 0x00BBGGRR): the pale face, its dark ring, black text.
constexpr ui::Colour kFace = 0xF0E6DF, kRing = 0x444444, kBlack = 0x000000;

// The dark look: the face picture's face (40, 44, 52) and ring (20, 22, 26), so labels sit on
// it without a seam; light ink on the face, a quieter one on the ring as the credits have
// in the light look; the buttons' edges dimmed so a raised edge does not glare.
constexpr ui::Colour kDarkFace = 0x342C28, kDarkRing = 0x1A1614;
constexpr ui::Colour kDarkInk = 0xECE6E2;      // (226, 230, 236) on the face
constexpr ui::Colour kDarkRingInk = 0xBCB0AA;  // (170, 176, 188) on the ring
constexpr ui::Colour kDarkEdgeLight = 0x74645C, kDarkEdgeShadow = 0x0D0B0A;

constexpr LookColours kLight{kFace, kRing, kBlack, kFace, 0x7A726C, 0xE1FFFF, kBlack, 0x767676};
constexpr LookColours kDark{kDarkFace, 0x5E4E46, kDarkInk, 0xFFFFFF,
                            0x968C86,  0x3C3430, 0xECE8E6, 0x80746E};
}  // namespace

const LookColours& ColoursOf(ui::Look look) {
  return look == ui::Look::Dark ? kDark : kLight;
}

ui::Colour ShownBackground(ui::Look look, ui::Colour described) {
  if (look != ui::Look::Dark) return described;
  switch (described) {
    case kFace:
      return kDarkFace;
    case kRing:
      return kDarkRing;
    default:
      return described;
  }
}

ui::Colour ShownInk(ui::Look look, ui::Colour described) {
  if (look != ui::Look::Dark) return described;
  switch (described) {
    case kBlack:
      return kDarkInk;
    case kFace:  // the credits' pale text on the ring
      return kDarkRingInk;
    case kEdgeHighlight:
      return kDarkEdgeLight;
    case kEdgeShadow:
      return kDarkEdgeShadow;
    default:
      return described;
  }
}

std::span<const std::uint8_t> FacePicture(ui::Look look, bool twice) {
  if (look == ui::Look::Dark)
    return twice ? assets::BackgroundPictureDark2x() : assets::BackgroundPictureDark();
  return twice ? assets::BackgroundPicture2x() : assets::BackgroundPicture();
}

}  // namespace dw::shell::front
