// Memory the program can give back to the system.
#pragma once

#include <cstdint>
#include <span>

namespace dw::platform {

// Read-only bytes of the program image that were copied where they are used: their pages
// leave the process's resident set (the system reads them again from the program file if
// they are ever touched). Only whole pages inside the range go.
void GiveBackProgramPages(std::span<const std::uint8_t> bytes);

}  // namespace dw::platform
