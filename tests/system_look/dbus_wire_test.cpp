// The D-Bus pieces of the look watch: bus addresses, the calls it writes, and the reading of
// what comes back from another process: the portal's replies and signals in either byte
// order, and malformed messages (each a quiet "no message", never a read out of bounds).
#include "platform/system_look/dbus_wire.h"

#include <gtest/gtest.h>

namespace dw::platform::dbus {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes messages by hand for the reader to read, in either byte order.
class Compose {
 public:
  // When big is true, numbers are written most significant byte first; otherwise least significant
  // first.
  explicit Compose(bool big) : big_(big) {}
  Compose& Pad(std::size_t to) {
    while (b_.size() % to) b_.push_back(0);
    return *this;
  }
  Compose& Byte(std::uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  // For example, 0x01020304 is written as 01 02 03 04 when big and as 04 03 02 01 otherwise.
  Compose& U32(std::uint32_t v) {
    Pad(4);
    for (int i = 0; i < 4; ++i)
      b_.push_back(static_cast<std::uint8_t>(v >> (big_ ? 24 - 8 * i : 8 * i)));
    return *this;
  }
  // A D-Bus string: a 4-aligned length that leaves out the NUL, then the text, then the NUL.
  Compose& Str(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
    return Byte(0);
  }
  // A signature: a one-byte length, the text and a NUL, with no alignment.
  Compose& Sig(const std::string& s) {
    Byte(static_cast<std::uint8_t>(s.size()));
    b_.insert(b_.end(), s.begin(), s.end());
    return Byte(0);
  }
  Bytes& Out() { return b_; }

 private:
  bool big_;
  Bytes b_;
};

// An empty string leaves that header field out. Changed fills the first four members by position:
// path, interface, member, signature.
struct Fields {
  std::string path{}, interface {
  }, member{}, signature{}, error{};
  std::optional<std::uint32_t> replySerial{};
};

// A whole message: header, fields, body (already composed, 8-aligned from its start).
Bytes Message(bool big, MessageType type, std::uint32_t serial, const Fields& f,
              const Bytes& body) {
  Compose c(big);
  // Byte order mark, message type, flags 0 and protocol version 1.
  c.Byte(big ? 'B' : 'l').Byte(static_cast<std::uint8_t>(type)).Byte(0).Byte(1);
  // Body length and serial, then a 0 placeholder for the field array length, which the loop at 718
  // fills in.
  c.U32(static_cast<std::uint32_t>(body.size())).U32(serial).U32(0);
  // Each header field is 8-aligned: a code byte, a one-letter variant signature, then the value,
  // with signature values ('g') in the short form.
  auto text = [&](std::uint8_t code, char type, const std::string& v) {
    if (v.empty()) return;
    c.Pad(8).Byte(code).Sig(std::string(1, type));
    if (type == 'g')
      c.Sig(v);
    else
      c.Str(v);
  };
  text(1, 'o', f.path);
  text(2, 's', f.interface);
  text(3, 's', f.member);
  text(4, 's', f.error);
  if (f.replySerial) c.Pad(8).Byte(5).Sig("u").U32(*f.replySerial);
  text(8, 'g', f.signature);
  Bytes& out = c.Out();
  // The count covers the bytes after the 16-byte fixed header and leaves out the padding added at
  // 720. For Reply(false, 1), the reply serial field takes 16–23 and the signature field 24–30, so
  // the count is 15. Byte 30 is the NUL of "v" and byte 31 is padding.
  const std::uint32_t fields = static_cast<std::uint32_t>(out.size() - 16);
  for (int i = 0; i < 4; ++i)
    out[12 + i] = static_cast<std::uint8_t>(fields >> (big ? 24 - 8 * i : 8 * i));
  c.Pad(8);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Each wrap writes one more "v" signature before the inner one, nesting the value in that many
// variants. With one wrap: 3 + 3 signature bytes, padding to 8, then the value, 12 bytes in all.
Bytes VariantBody(bool big, const std::string& signature, std::uint32_t value, int wraps = 0) {
  Compose c(big);
  for (int i = 0; i < wraps; ++i) c.Sig("v");
  c.Sig(signature).U32(value);
  return c.Out();
}

// A reply with serial 9 to the call with serial 3, whose single variant holds value.
Bytes Reply(bool big, std::uint32_t value, int wraps = 0) {
  return Message(big, MessageType::Reply, 9, {.signature = "v", .replySerial = 3},
                 VariantBody(big, "u", value, wraps));
}

Bytes Changed(bool big, const std::string& space, const std::string& key, std::uint32_t value) {
  Compose body(big);
  body.Str(space).Str(key).Sig("u").U32(value);
  return Message(big, MessageType::Signal, 12,
                 {"/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                  "SettingChanged", "ssv"},
                 body.Out());
}

// Gives nullopt both for a message that does not parse and for one that is not the answer, so the
// cases below need not tell them apart.
std::optional<std::uint32_t> SchemeOfReply(const Bytes& bytes) {
  const auto m = ParseMessage(bytes);
  return m ? ColorSchemeOfReply(*m) : std::nullopt;
}

std::optional<std::uint32_t> SchemeOfSignal(const Bytes& bytes) {
  const auto m = ParseMessage(bytes);
  return m ? ColorSchemeOfSignal(*m) : std::nullopt;
}

// Entries are split at ';' and the first unix entry with a usable path or abstract name wins. Keys
// may come in any order, and percent escapes decode in either letter case.
TEST(DbusWire, BusAddresses) {
  struct Case {
    const char* text;
    std::optional<BusAddress> address;
  } cases[] = {
      {"unix:path=/run/user/1000/bus", BusAddress{"/run/user/1000/bus", false}},
      {"unix:abstract=/tmp/dbus-x1,guid=ab12", BusAddress{"/tmp/dbus-x1", true}},
      {"tcp:host=127.0.0.1,port=1;unix:guid=1,path=/a%20b", BusAddress{"/a b", false}},
      {"unix:path=%2Ftmp%2fbus", BusAddress{"/tmp/bus", false}},
      {"tcp:host=localhost,port=4", std::nullopt},
      {"unix:tmpdir=/tmp", std::nullopt},
      {"unix:path=", std::nullopt},
      {"unix:path=/a%2", std::nullopt},  // a cut escape
      {"unix:path=/a%zz", std::nullopt},
      {"unix:path=/a%00b", std::nullopt},  // a nul in a path
      {"", std::nullopt},
      {";;;", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = ParseBusAddress(c.text);
    ASSERT_EQ(got.has_value(), c.address.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->path, c.address->path) << c.text;
      EXPECT_EQ(got->abstract, c.address->abstract) << c.text;
    }
  }
  // A 200-character path does not fit in sun_path, so it is refused.
  EXPECT_FALSE(ParseBusAddress("unix:path=/" + std::string(200, 'a')));  // beyond sockaddr_un
}

TEST(DbusWire, ACallItWritesReadsBackWithItsFieldsAndArguments) {
  const Bytes call = MethodCall(
      3, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.Settings", "ReadOne", {"org.freedesktop.appearance", "color-scheme"});
  ASSERT_EQ(MessageSize(call), call.size());
  const auto m = ParseMessage(call);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, MessageType::MethodCall);
  EXPECT_EQ(m->serial, 3u);
  EXPECT_EQ(m->path, "/org/freedesktop/portal/desktop");
  EXPECT_EQ(m->interface, "org.freedesktop.portal.Settings");
  EXPECT_EQ(m->member, "ReadOne");
  EXPECT_EQ(m->signature, "ss");
  // The body: two strings, each length, text and nul, the second 4-aligned.
  const std::string a = "org.freedesktop.appearance";
  // 4 + 26 + 1 for the first string, 1 byte of padding to reach 32, then 4 + 12 + 1 for
  // "color-scheme": 49 bytes.
  ASSERT_EQ(m->body.size(), 4 + a.size() + 1 + 1 + 4 + 12 + 1);
  EXPECT_EQ(std::string(m->body.begin() + 4, m->body.begin() + 4 + a.size()), a);
  // Without arguments: no signature, no body.
  const auto hello = ParseMessage(MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                             "org.freedesktop.DBus", "Hello"));
  ASSERT_TRUE(hello);
  EXPECT_TRUE(hello->signature.empty());
  EXPECT_TRUE(hello->body.empty());
}

TEST(DbusWire, ThePortalsAnswersInEitherByteOrder) {
  for (bool big : {false, true}) {
    EXPECT_EQ(SchemeOfReply(Reply(big, 1)), 1u) << big;
    EXPECT_EQ(SchemeOfReply(Reply(big, 2)), 2u) << big;
    EXPECT_EQ(SchemeOfReply(Reply(big, 1, 1)), 1u) << big;  // Read's variant in a variant
    EXPECT_EQ(SchemeOfSignal(Changed(big, "org.freedesktop.appearance", "color-scheme", 1)), 1u);
    EXPECT_EQ(SchemeOfSignal(Changed(big, "org.freedesktop.appearance", "color-scheme", 0)), 0u);
    // Other settings changing say nothing of the look.
    EXPECT_EQ(SchemeOfSignal(Changed(big, "org.freedesktop.appearance", "accent-color", 1)),
              std::nullopt);
    EXPECT_EQ(SchemeOfSignal(Changed(big, "org.gnome.desktop.interface", "color-scheme", 1)),
              std::nullopt);
  }
  // Only the value 1 means dark.
  EXPECT_TRUE(PrefersDark(1));
  EXPECT_FALSE(PrefersDark(0));
  EXPECT_FALSE(PrefersDark(2));
}

// The nine wraps in Reply(false, 1, 9) go beyond the depth the reader accepts.
TEST(DbusWire, MessagesThatAreNotTheAnswerGiveNoLook) {
  const std::string space = "org.freedesktop.appearance", key = "color-scheme";
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"an error",
       Message(false, MessageType::Error, 9,
               {.error = "org.freedesktop.DBus.Error.UnknownMethod", .replySerial = 3}, {})},
      {"a string in the variant",
       Message(false, MessageType::Reply, 9, {.signature = "v", .replySerial = 3},
               Compose(false).Sig("s").Str("dark").Out())},
      {"a negative int", Message(false, MessageType::Reply, 9, {.signature = "v", .replySerial = 3},
                                 VariantBody(false, "i", 0xFFFFFFFF))},
      {"variants nested too deep", Reply(false, 1, 9)},
      {"a reply of another signature",
       Message(false, MessageType::Reply, 9, {.signature = "u", .replySerial = 3},
               Compose(false).U32(1).Out())},
      {"a signal of another member",
       Message(
           false, MessageType::Signal, 9,
           {"/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "Other", "ssv"},
           Compose(false).Str(space).Str(key).Sig("u").U32(1).Out())},
      {"the value cut off",
       Message(false, MessageType::Reply, 9, {.signature = "v", .replySerial = 3},
               Compose(false).Sig("u").Out())},
  };
  for (const Case& c : cases) {
    // Each case goes through both readers, so a reply-shaped message is also checked as a signal
    // and the other way round.
    EXPECT_EQ(SchemeOfReply(c.bytes), std::nullopt) << c.what;
    EXPECT_EQ(SchemeOfSignal(c.bytes), std::nullopt) << c.what;
  }
}

TEST(DbusWire, MalformedMessagesAreRefusedWhole) {
  const Bytes good = Reply(false, 1);
  ASSERT_TRUE(ParseMessage(good));
  // Offsets in Reply(false, 1): 0 byte order, 1 type, 3 version, 4 body length (8), 8 serial (9),
  // 12 field length (15). The reply serial field starts at 16, so its type letter is at 18. Byte
  // 30 is the NUL of "v" and byte 31 is padding.
  auto spoiled = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"byte order mark", spoiled(0, 'x')},
      {"message type 0", spoiled(1, 0)},
      {"message type 9", spoiled(1, 9)},
      {"protocol version 2", spoiled(3, 2)},
      {"body longer than given", spoiled(4, 9)},
      {"body shorter than given", spoiled(4, 7)},
      {"serial 0",
       [&] {
         Bytes b = good;
         b[8] = 0;
         return b;
       }()},
      {"fields longer than the message", spoiled(12, 0xF0)},
      {"fields end inside a field", spoiled(12, 14)},
      {"a field's type not its code's", spoiled(18, 's')},  // reply serial as a string
      {"non-zero padding", spoiled(31, 1)},
      {"a string's nul missing", spoiled(30, 'x')},
      {"nothing", {}},
      {"a header only", Bytes(good.begin(), good.begin() + 16)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseMessage(c.bytes)) << c.what;
  // Every cut of a good message, and each byte changed in turn: a quiet result every time.
  for (const Bytes& m : {good, Changed(true, "org.freedesktop.appearance", "color-scheme", 1)}) {
    // Every strict prefix is refused, since only the whole message reaches the size its header
    // gives.
    for (std::size_t n = 0; n < m.size(); ++n)
      EXPECT_FALSE(ParseMessage(Bytes(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
    // Results are ignored. The loop only requires the parser and both readers to return for every
    // changed byte.
    for (std::size_t i = 0; i < m.size(); ++i)
      for (std::uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) {
        Bytes b = m;
        b[i] = v;
        if (const auto parsed = ParseMessage(b)) {
          ColorSchemeOfReply(*parsed);
          ColorSchemeOfSignal(*parsed);
        }
      }
  }
}

TEST(DbusWire, TheSizeOfAMessageIsKnownFromItsFixedHeader) {
  const Bytes good = Reply(true, 1);
  // The size is known only once the 16 bytes of fixed header and field array length are there;
  // with 15 bytes the answer is nullopt, meaning more bytes are needed.
  EXPECT_EQ(MessageSize(Bytes(good.begin(), good.begin() + 15)), std::nullopt);
  EXPECT_EQ(MessageSize(Bytes(good.begin(), good.begin() + 16)), good.size());
  Bytes huge = good;
  huge[4] = 0x7F;  // a body of about 2 GB (big-endian): refused before anything is read
  // 0 means refused, as opposed to nullopt for too few bytes. Byte 4 is the most significant byte
  // of the big-endian body length, so 0x7F asks for about 2^31 bytes.
  EXPECT_EQ(MessageSize(huge), 0u);
  Bytes foreign = good;
  foreign[0] = 'G';
  EXPECT_EQ(MessageSize(foreign), 0u);
}

}  // namespace
}  // namespace dw::platform::dbus
