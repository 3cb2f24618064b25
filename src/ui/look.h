// The face's looks: the described light one and a dark one for dark desktops, and what the
// user chose of them (a look, or whichever the system prefers).
#pragma once

#include <optional>
#include <string_view>

namespace dw::ui {

enum class Look { Light, Dark };
enum class LookChoice { Light, Dark, System };

// The names the state file and the automation surface use: light, dark, system.
const char* LookName(Look look);
const char* LookChoiceName(LookChoice choice);
// None for anything else than a name above.
std::optional<LookChoice> LookChoiceNamed(std::string_view name);

// The look shown for a choice; `systemPrefersDark` is what the system says, none while it
// has said nothing (or cannot): then the light look, as the widget is described.
Look LookFor(LookChoice choice, std::optional<bool> systemPrefersDark);

}  // namespace dw::ui
