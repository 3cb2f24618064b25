/*
 * Converts looks and look choices to and from their names, and picks the look to show for a
 * choice. LookChoiceNamed matches against LookChoiceName's output, so the two always agree.
 */
#include "ui/look.h"

namespace dw::ui {

const char* LookName(Look look) {
  return look == Look::Dark ? "dark" : "light";
}

const char* LookChoiceName(LookChoice choice) {
  switch (choice) {
    case LookChoice::Light:
      return "light";
    case LookChoice::Dark:
      return "dark";
    case LookChoice::System:
      return "system";
  }
  // Reached only for a value outside the enum; such a value reads as light.
  return "light";
}

std::optional<LookChoice> LookChoiceNamed(std::string_view name) {
  for (LookChoice c : {LookChoice::Light, LookChoice::Dark, LookChoice::System})
    if (name == LookChoiceName(c)) return c;
  return std::nullopt;
}

Look LookFor(LookChoice choice, std::optional<bool> systemPrefersDark) {
  switch (choice) {
    case LookChoice::Dark:
      return Look::Dark;
    case LookChoice::System:
      // An unknown system preference counts as light, like an explicit light one.
      return systemPrefersDark.value_or(false) ? Look::Dark : Look::Light;
    case LookChoice::Light:
      break;
  }
  return Look::Light;
}

}  // namespace dw::ui
