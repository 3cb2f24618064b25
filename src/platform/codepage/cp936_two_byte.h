// Where the two-byte half of code page 936 comes from: the project's own table on Linux,
// the system's converter on Windows. The conversions (codepage.cpp) are the same on both.
#pragma once

#include <cstdint>

namespace dw::platform::cp936 {

constexpr int kFirstLead = 0x81;
constexpr int kLeads = 0xFE - kFirstLead + 1;
constexpr int kFirstTrail = 0x40;
constexpr int kTrailsPerLead = 0xFE - kFirstTrail + 1;
using Row = std::uint16_t[kTrailsPerLead];

// The Unicode value of each two-byte character, by lead and second byte (0 = none): kLeads
// rows, the same for the life of the program.
const Row* TwoByteCharacters();

}  // namespace dw::platform::cp936
