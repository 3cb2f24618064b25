// The two-byte half of code page 936 as the system's converter has it, read once (some
// 24000 MultiByteToWideChar calls, a few milliseconds): the page decoding then stays one
// pass over tables instead of two converter calls over megabytes, which under Wine cost
// some fifty times the table's time.
#include <windows.h>

#include "platform/codepage/cp936_two_byte.h"

namespace dw::platform::cp936 {

const Row* TwoByteCharacters() {
  static const Row* const rows = [] {
    auto* table = new Row[kLeads]{};
    for (int lead = kFirstLead; lead <= 0xFE; ++lead) {
      for (int trail = kFirstTrail; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;  // never a second byte
        const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t wide[2] = {};
        // Codes without a character fail (MB_ERR_INVALID_CHARS) and stay 0.
        if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, code, 2, wide, 2) == 1) {
          table[lead - kFirstLead][trail - kFirstTrail] = static_cast<std::uint16_t>(wide[0]);
        }
      }
    }
    return table;
  }();
  return rows;
}

}  // namespace dw::platform::cp936
