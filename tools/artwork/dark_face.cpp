// The dark look's colours. Same geometry as the described face; only the tones change, chosen
// against the dark look's label colours (src/shell/front/look_table.cpp): the face equals the
// labels' background there, so the labels sit on the face without a seam.
#include "artwork.h"

namespace artwork {

const FacePalette& DarkFace() {
  static constexpr FacePalette kDark{
      {20, 22, 26},     // ring: darker than the face, as the light look's ring is
      {40, 44, 52},     // face
      {104, 112, 128},  // mock-up symbols: visible, quieter than the labels' light text
      {66, 72, 86},     // dividers
      {92, 96, 104}};   // hour marks on the ring
  return kDark;
}

}  // namespace artwork
