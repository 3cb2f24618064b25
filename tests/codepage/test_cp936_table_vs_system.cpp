// The project's own code page 936 table (the Linux build's converter) against the system's
// converter, for every one- and two-byte code, in both directions. Run on Windows (Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFirstLead = 0x81;
constexpr int kFirstTrail = 0x40;
constexpr int kTrailsPerLead = 0xFE - kFirstTrail + 1;
constexpr std::uint16_t kTwoByte[][kTrailsPerLead] = {
#include "platform/codepage/cp936_table.inc"
};

// The system's character for a code of one or two bytes, or 0 when it has none.
std::uint32_t SystemCharacter(const std::string& code) {
  wchar_t wide[4] = {};
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, code.data(),
                                    static_cast<int>(code.size()), wide, 4);
  return n == 1 ? static_cast<std::uint32_t>(wide[0]) : 0;
}

// The system's code for one UTF-16 unit, or "" when it has none (no look-alike).
std::string SystemCode(std::uint16_t unit) {
  const wchar_t wide = static_cast<wchar_t>(unit);
  char out[4] = {};
  BOOL defaulted = FALSE;
  const int n =
      WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, out, 4, nullptr, &defaulted);
  if (n <= 0 || defaulted) return {};
  return std::string(out, static_cast<std::size_t>(n));
}

bool PrivateUse(std::uint32_t cp) {
  return cp >= 0xE000 && cp <= 0xF8FF;
}

std::string Hex(const std::string& code) {
  std::string s;
  char buf[4];
  for (unsigned char c : code) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    s += buf;
  }
  return s;
}

TEST(Cp936TableVsSystem, OneByteCodes) {
  for (int b = 0; b <= 0xFF; ++b) {
    const std::string code(1, static_cast<char>(b));
    // The table's one-byte characters: ASCII and 0x80, the euro sign; 0x81..0xFE only lead.
    std::uint32_t table = b < 0x80 ? static_cast<std::uint32_t>(b) : b == 0x80 ? 0x20AC : 0;
    const std::uint32_t system = SystemCharacter(code);
    if (b == 0xFF && PrivateUse(system)) continue;  // the system's private-use place
    EXPECT_EQ(system, table) << "byte " << Hex(code);
  }
}

// Every two-byte code: the same character in both, except the user-defined places, which
// the system maps to private-use code points and the table leaves out (no page sends them).
TEST(Cp936TableVsSystem, TwoByteCodes) {
  int same = 0, privateUse = 0;
  std::vector<std::string> differences;
  for (int lead = kFirstLead; lead <= 0xFE; ++lead) {
    for (int trail = kFirstTrail; trail <= 0xFE; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const std::uint32_t table = kTwoByte[lead - kFirstLead][trail - kFirstTrail];
      const std::uint32_t system = trail == 0x7F ? 0 : SystemCharacter(code);
      if (table == system) {
        ++same;
      } else if (table == 0 && PrivateUse(system)) {
        ++privateUse;
      } else if (differences.size() < 40) {
        char line[64];
        std::snprintf(line, sizeof line, "%s: table U+%04X, system U+%04X", Hex(code).c_str(),
                      table, system);
        differences.push_back(line);
      }
    }
  }
  std::string list;
  for (const auto& d : differences) list += "\n  " + d;
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:" << list;
  std::printf("two-byte codes: %d the same, %d user-defined (private use in the system only)\n",
              same, privateUse);
  EXPECT_GT(same, 21700);
}

// Every character the table knows has, in the system, the code the table's reverse
// direction gives it (the lowest code where a character has two).
TEST(Cp936TableVsSystem, ReverseDirection) {
  std::vector<std::string> table(0x10000);
  for (int lead = 0xFE; lead >= kFirstLead; --lead) {
    for (int trail = 0xFE; trail >= kFirstTrail; --trail) {
      const std::uint16_t cp = kTwoByte[lead - kFirstLead][trail - kFirstTrail];
      if (cp != 0) table[cp] = std::string{static_cast<char>(lead), static_cast<char>(trail)};
    }
  }
  for (int b = 1; b < 0x80; ++b) table[b] = std::string(1, static_cast<char>(b));
  table[0x20AC] = std::string(1, static_cast<char>(0x80));
  int checked = 0;
  for (int cp = 1; cp < 0x10000; ++cp) {
    if (table[cp].empty()) continue;
    ++checked;
    EXPECT_EQ(Hex(SystemCode(static_cast<std::uint16_t>(cp))), Hex(table[cp]))
        << "U+" << std::hex << cp;
  }
  EXPECT_GT(checked, 21700);
}

}  // namespace
