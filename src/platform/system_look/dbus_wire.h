// The few pieces of the D-Bus wire format the look watch needs, as pure functions over
// bytes: the session bus's address, method calls to write, and the messages that come back
// (a reply, an error, a signal) read with every length and offset checked, since the bytes
// come from another process. Kept apart from the socket so the reading can be tested and
// fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dw::platform::dbus {

// Where a bus listens: a file system path or an abstract socket name (Linux).
struct BusAddress {
  std::string path;
  bool abstract = false;
};
// The first unix:path= or unix:abstract= entry of a bus address list
// ("unix:path=/run/user/1000/bus;tcp:..."), %-escapes decoded; none when there is none.
std::optional<BusAddress> ParseBusAddress(std::string_view addresses);

enum class MessageType : std::uint8_t {
  Invalid = 0,
  MethodCall = 1,
  Reply = 2,
  Error = 3,
  Signal = 4
};

// A method call of `serial` with string arguments only (all the watch sends), little-endian.
std::vector<std::uint8_t> MethodCall(std::uint32_t serial, std::string_view destination,
                                     std::string_view path, std::string_view interface,
                                     std::string_view member,
                                     const std::vector<std::string_view>& arguments = {});

// The largest message the watch reads; anything longer ends the conversation.
inline constexpr std::size_t kMaxMessage = 1 << 20;

// How many bytes the message starting at `bytes` takes in all, once its fixed header (16
// bytes) is there; none while fewer than 16 bytes are there, 0 when the header is not a
// D-Bus header or the message would be longer than kMaxMessage.
std::optional<std::size_t> MessageSize(std::span<const std::uint8_t> bytes);

struct Message {
  MessageType type = MessageType::Invalid;
  std::uint32_t serial = 0;
  std::optional<std::uint32_t> replySerial;
  std::string path, interface, member, errorName, signature;
  bool bigEndian = false;
  std::vector<std::uint8_t> body;
};

// One whole message (exactly MessageSize bytes); none when anything in it is out of place.
std::optional<Message> ParseMessage(std::span<const std::uint8_t> bytes);

// The color-scheme value of the portal's settings: from the reply to ReadOne (a variant
// holding the number) or to the older Read (a variant holding a variant holding it), and
// from a SettingChanged signal for ("org.freedesktop.appearance", "color-scheme"). None for
// any other message or body.
std::optional<std::uint32_t> ColorSchemeOfReply(const Message& reply);
std::optional<std::uint32_t> ColorSchemeOfSignal(const Message& signal);

// The portal's meaning of the value: 1 is "prefer dark"; 0 (no preference) and 2 (prefer
// light) show the light face.
inline bool PrefersDark(std::uint32_t colorScheme) {
  return colorScheme == 1;
}

}  // namespace dw::platform::dbus
