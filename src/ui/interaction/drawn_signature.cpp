/*
 * Builds one string from what is drawn: each value as four raw bytes in native byte order, then a
 * 0x01 byte and the caption. A label adds its two colours; a button adds the look Interaction
 * gives its current state, so pointing at it or pressing it changes the signature.
 */
#include "ui/interaction/drawn_signature.h"

#include <cstdint>

namespace dw::ui {

namespace {
void Append(std::string& s, std::uint32_t v) {
  s.append(reinterpret_cast<const char*>(&v), 4);
}
}  // namespace

std::string DrawnSignature(const ControlModel& model, const Interaction& interaction, int control) {
  std::string s;
  const ControlClass cls = model.Record(control).cls;
  if (cls == ControlClass::Label) {
    Append(s, model.TextColour(control));
    Append(s, model.Background(control));
  } else if (cls == ControlClass::SuperBtn) {
    const ButtonLook look =
        interaction.Look(control, model.Background(control), model.TextColour(control));
    Append(s, look.caption);
    Append(s, look.background);
    Append(s, static_cast<std::uint32_t>(look.edge));
    Append(s, static_cast<std::uint32_t>(look.offsetX));
    Append(s, static_cast<std::uint32_t>(look.offsetY));
    Append(s, static_cast<std::uint32_t>(look.edgeWidth));
  } else {
    // Other classes return before the separator, so their signature is the empty string.
    return s;
  }
  s.push_back('\x01');
  s += model.Caption(control);
  return s;
}

}  // namespace dw::ui
