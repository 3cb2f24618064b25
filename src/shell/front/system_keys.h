// A system's key codes for the keys the interaction tells apart; every other key is Other.
#pragma once

#include <cstdint>
#include <span>

#include "ui/interaction/interaction.h"

namespace dw::shell::front {

struct SystemKey {
  std::uint64_t code;  // the system's code (an X keysym, a Windows virtual key)
  ui::Key key;
};

inline ui::Key KeyOf(std::uint64_t code, std::span<const SystemKey> keys) {
  for (const SystemKey& k : keys)
    if (k.code == code) return k.key;
  return ui::Key::Other;
}

}  // namespace dw::shell::front
