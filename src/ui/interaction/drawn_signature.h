// What a label or a button is drawn from, as one string: two controls, or one control at two
// moments, with the same signature draw the same pixels. The shells keep finished looks under
// it and skip a paint that would draw what is shown already.
#pragma once

#include <string>

#include "ui/control_model.h"
#include "ui/interaction/interaction.h"

namespace dw::ui {

// Empty for the controls that are not labels or buttons.
std::string DrawnSignature(const ControlModel& model, const Interaction& interaction, int control);

}  // namespace dw::ui
