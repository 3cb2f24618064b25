// The one table of the face's looks, for every port: the colours each look paints the
// controls, the menu and the tips in, and its face picture. The layout and the handlers speak
// of the light look's colours only; the views translate them here as they paint, so the model
// keeps what it was told (what ReadProperty gives does not depend on the look).
#pragma once

#include <cstdint>
#include <span>

#include "picture/colour.h"
#include "ui/look.h"

namespace dw::shell::front {

// A button's raised or sunken edge as described (light above and left when raised).
inline constexpr ui::Colour kEdgeHighlight = 0xFFFFFF, kEdgeShadow = 0xA0A0A0;

// What a port draws of its own in a look: the menu and the tips.
struct LookColours {
  ui::Colour menuFace, menuHighlight, menuText, menuHighlightText;
  ui::Colour menuHeadingText;  // a heading over a group: quieter than the items
  ui::Colour tipBackground, tipText, tipBorder;
};
const LookColours& ColoursOf(ui::Look look);

// A colour the model gives as a background (labels, buttons, picture boxes), or as ink (text,
// a button's edge), as the look shows it. The light look shows every colour as given; the
// dark one turns the face's and the ring's colours and black ink into its own, and leaves any
// other colour (a weather icon's, the default button face) as it is.
ui::Colour ShownBackground(ui::Look look, ui::Colour described);
ui::Colour ShownInk(ui::Look look, ui::Colour described);

// The face picture of the look: drawn at twice the size for windows above scale 1.
std::span<const std::uint8_t> FacePicture(ui::Look look, bool twice);

}  // namespace dw::shell::front
