// The look watch's reading of what the session bus sends: sizing, parsing and the portal's
// answers, over bytes of any kind.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/system_look/dbus_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dw::platform::dbus;
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto whole = MessageSize(bytes); whole && *whole > 0 && *whole <= size) {
    if (const auto m = ParseMessage(bytes.first(*whole))) {
      ColorSchemeOfReply(*m);
      ColorSchemeOfSignal(*m);
    }
  }
  ParseMessage(bytes);
  return 0;
}
