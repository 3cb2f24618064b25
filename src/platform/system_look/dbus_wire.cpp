/*
 * Builds the few D-Bus messages the look watch sends and checks the ones it receives, working only
 * on byte buffers. Writer lays out a method call in little-endian order and fills in its two
 * length words once the parts they measure are written. Reader walks received bytes in either byte
 * order, counting alignment from the start of the message; after its first failure every later
 * read gives nothing. MessageSize frames a message from its 16-byte fixed header, ParseMessage
 * then checks the whole of it, and the two ColorScheme functions read the number out of an already
 * parsed body through NumberInVariant.
 */
#include "platform/system_look/dbus_wire.h"

namespace dw::platform::dbus {

namespace {

constexpr std::uint8_t kVersion = 1;
// Bounds the recursion in NumberInVariant, so a body of variants nested inside variants cannot
// make it recurse without end.
constexpr int kMaxVariantDepth = 4;  // a value wrapped deeper than this is not the portal's
enum HeaderField : std::uint8_t {
  kPath = 1,
  kInterface = 2,
  kMember = 3,
  kErrorName = 4,
  kReplySerial = 5,
  kDestination = 6,
  kSignature = 8,
};

// --- writing (always little-endian) ---

class Writer {
 public:
  // Alignment counts from the first byte written, which is the start of the message, so an offset
  // of 8 here is an 8-byte boundary of the message.
  void Pad(std::size_t to) {
    while (bytes_.size() % to) bytes_.push_back(0);
  }
  void Byte(std::uint8_t v) { bytes_.push_back(v); }
  void U32(std::uint32_t v) {
    Pad(4);
    // Least significant byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // The length word counts the text without its terminating nul, which is written after it.
  void String(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  // A signature has a one-byte length and no alignment, so it cannot be longer than 255
  // characters.
  void Signature(std::string_view s) {
    Byte(static_cast<std::uint8_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
  }
  // Each header field is a struct aligned to 8: its code byte, then a variant made of a
  // one-character signature and the value.
  void Field(std::uint8_t code, char type, std::string_view value) {
    Pad(8);
    Byte(code);
    Signature(std::string_view(&type, 1));
    if (type == 'g')
      Signature(value);
    else
      String(value);
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  // Overwrites four bytes already written, without padding; MethodCall uses it for the length
  // words at offsets 4 and 12.
  void PutU32At(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// --- reading ---

// Reads values at offsets relative to the start of the message (alignment counts from there),
// never past its end; any fault sticks, and every later read gives nothing.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, bool bigEndian, std::size_t at = 0)
      : bytes_(bytes), big_(bigEndian), at_(at) {}
  bool Ok() const { return ok_; }
  std::size_t At() const { return at_; }
  // From at_ 5 with to 4, next is 8, and bytes 5 to 7 must all be zero or the read fails.
  bool Align(std::size_t to) {
    const std::size_t next = (at_ + to - 1) / to * to;
    if (!ok_ || next > bytes_.size()) return Fail();
    for (std::size_t i = at_; i < next; ++i)
      if (bytes_[i] != 0) return Fail();  // padding is zero on the wire
    at_ = next;
    return true;
  }
  std::optional<std::uint8_t> Byte() {
    if (!ok_ || at_ >= bytes_.size()) return Fail(), std::nullopt;
    return bytes_[at_++];
  }
  std::optional<std::uint32_t> U32() {
    if (!Align(4) || bytes_.size() - at_ < 4) return Fail(), std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t b = bytes_[at_ + i];
      // In big-endian order the first byte is the most significant: 01 02 03 04 reads as
      // 0x01020304.
      v |= big_ ? b << (8 * (3 - i)) : b << (8 * i);
    }
    at_ += 4;
    return v;
  }
  std::optional<std::string> String() {
    const auto length = U32();
    if (!length) return std::nullopt;
    return Chars(*length);
  }
  std::optional<std::string> Signature() {
    const auto length = Byte();
    if (!length) return std::nullopt;
    return Chars(*length);
  }
  bool Skip(std::size_t n) {
    if (!ok_ || bytes_.size() - at_ < n) return Fail();
    at_ += n;
    return true;
  }

 private:
  std::optional<std::string> Chars(std::size_t length) {
    // The text, then its terminating nul, none inside.
    if (!ok_ || bytes_.size() - at_ < length + 1 || bytes_[at_ + length] != 0)
      return Fail(), std::nullopt;
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    // The length word covers the whole text, so a nul inside it would make the length and the text
    // disagree.
    if (s.find('\0') != std::string::npos) return Fail(), std::nullopt;
    at_ += length + 1;
    return s;
  }
  bool Fail() {
    ok_ = false;
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  bool big_;
  std::size_t at_;
  bool ok_ = true;
};

// The first header byte gives the byte order of the whole message: 'l' little-endian, 'B'
// big-endian, anything else is not D-Bus.
std::optional<bool> BigEndian(std::uint8_t mark) {
  if (mark == 'l') return false;
  if (mark == 'B') return true;
  return std::nullopt;
}

// The number held by a variant at the reader's place, through nested variants: an unsigned
// or signed 32-bit integer (the portal sends "u"; a non-negative "i" means the same).
std::optional<std::uint32_t> NumberInVariant(Reader& r, int depth = 0) {
  if (depth > kMaxVariantDepth) return std::nullopt;
  const auto signature = r.Signature();
  if (!signature) return std::nullopt;
  // The older Read method wraps its value in one more variant, which this call unwraps by
  // recursing.
  if (*signature == "v") return NumberInVariant(r, depth + 1);
  if (*signature == "u") return r.U32();
  if (*signature == "i") {
    const auto v = r.U32();
    if (!v || static_cast<std::int32_t>(*v) < 0) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

}  // namespace

// Entries are separated by ';' and their key=value pairs by ','. Only unix: entries with a path or
// abstract key count, and the first value that decodes and fits is returned, so "unix:path=/a%20b"
// gives "/a b".
std::optional<BusAddress> ParseBusAddress(std::string_view addresses) {
  while (!addresses.empty()) {
    const std::size_t semicolon = addresses.find(';');
    std::string_view entry = addresses.substr(0, semicolon);
    addresses =
        semicolon == std::string_view::npos ? std::string_view() : addresses.substr(semicolon + 1);
    if (!entry.starts_with("unix:")) continue;
    entry.remove_prefix(5);
    while (!entry.empty()) {
      const std::size_t comma = entry.find(',');
      const std::string_view pair = entry.substr(0, comma);
      entry = comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string_view key = pair.substr(0, equals), raw = pair.substr(equals + 1);
      if (key != "path" && key != "abstract") continue;
      std::string value;
      // An empty value is skipped, and the search goes on with the next pair.
      bool good = !raw.empty();
      for (std::size_t i = 0; good && i < raw.size(); ++i) {
        if (raw[i] != '%') {
          value += raw[i];
          continue;
        }
        auto hex = [](char c) -> int {
          if (c >= '0' && c <= '9') return c - '0';
          if (c >= 'a' && c <= 'f') return c - 'a' + 10;
          if (c >= 'A' && c <= 'F') return c - 'A' + 10;
          return -1;
        };
        // A '%' needs two hex digits after it: in "a%2" the index is 1, and 1 + 2 is not less than
        // 3, so the value is rejected.
        const int hi = i + 2 < raw.size() ? hex(raw[i + 1]) : -1;
        const int lo = i + 2 < raw.size() ? hex(raw[i + 2]) : -1;
        // %00 is rejected because it would put a nul inside the path.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
          good = false;
          break;
        }
        value += static_cast<char>(hi * 16 + lo);
        i += 2;
      }
      // A socket path fits sockaddr_un's 108 bytes with its nul (abstract: its leading nul).
      if (good && value.size() < 108) return BusAddress{value, key == "abstract"};
    }
  }
  return std::nullopt;
}

std::vector<std::uint8_t> MethodCall(std::uint32_t serial, std::string_view destination,
                                     std::string_view path, std::string_view interface,
                                     std::string_view member,
                                     const std::vector<std::string_view>& arguments) {
  Writer w;
  w.Byte('l');
  w.Byte(static_cast<std::uint8_t>(MessageType::MethodCall));
  w.Byte(0);  // flags: a reply is wanted
  w.Byte(kVersion);
  // The fixed header takes 16 bytes: four single bytes, then the body length at offset 4, the
  // serial at 8 and the fields' length at 12.
  w.U32(0);  // the body's length, set below
  w.U32(serial);
  w.U32(0);  // the header fields' length, set below
  const std::size_t fieldsStart = w.Bytes().size();
  w.Field(kPath, 'o', path);
  if (!destination.empty()) w.Field(kDestination, 's', destination);
  if (!interface.empty()) w.Field(kInterface, 's', interface);
  w.Field(kMember, 's', member);
  // Two string arguments give the signature "ss".
  if (!arguments.empty()) w.Field(kSignature, 'g', std::string(arguments.size(), 's'));
  // The fields' length is measured before the padding that follows them, since that padding is not
  // part of the fields.
  w.PutU32At(12, static_cast<std::uint32_t>(w.Bytes().size() - fieldsStart));
  // The body starts on an 8-byte boundary of the message.
  w.Pad(8);
  const std::size_t bodyStart = w.Bytes().size();
  for (std::string_view a : arguments) w.String(a);
  w.PutU32At(4, static_cast<std::uint32_t>(w.Bytes().size() - bodyStart));
  return std::move(w.Bytes());
}

std::optional<std::size_t> MessageSize(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 16) return std::nullopt;
  const auto big = BigEndian(bytes[0]);
  // A wrong version gives 0 rather than none, so a reader that is still waiting for more bytes
  // stops instead.
  if (!big || bytes[3] != kVersion) return 0;
  Reader r(bytes.first(16), *big, 4);
  // All three length words lie inside the first 16 bytes and are already aligned, so these reads
  // cannot fail.
  const std::uint64_t body = *r.U32();
  r.U32();
  // With 52 bytes of fields and a 10-byte body, the total is (16 + 52 + 7) / 8 * 8 + 10 = 82.
  const std::uint64_t fields = *r.U32();
  // The fixed header and the fields, padded to 8, then the body.
  const std::uint64_t total = (16 + fields + 7) / 8 * 8 + body;
  // The sum is taken in 64 bits, so two lengths near 2^32 cannot wrap around to a small total
  // before this comparison.
  if (total > kMaxMessage) return 0;
  return static_cast<std::size_t>(total);
}

std::optional<Message> ParseMessage(std::span<const std::uint8_t> bytes) {
  const auto size = MessageSize(bytes);
  // The span must hold exactly one message, with nothing before or after it.
  if (!size || *size == 0 || *size != bytes.size()) return std::nullopt;
  Message m;
  m.bigEndian = bytes[0] == 'B';
  const std::uint8_t type = bytes[1];
  if (type < 1 || type > 4) return std::nullopt;
  m.type = static_cast<MessageType>(type);
  Reader r(bytes, m.bigEndian, 4);
  const std::uint32_t bodyLength = *r.U32();
  m.serial = *r.U32();
  const std::uint32_t fieldsLength = *r.U32();
  // Serial 0 is rejected; a reply's serial is matched against the serials sent.
  if (m.serial == 0) return std::nullopt;
  const std::size_t fieldsEnd = 16 + static_cast<std::size_t>(fieldsLength);
  // Each field starts on an 8-byte boundary, and the loop ends when the reader reaches the end of
  // the fields, whose length the header gives.
  while (r.Ok() && r.At() < fieldsEnd) {
    if (!r.Align(8)) return std::nullopt;
    const auto code = r.Byte();
    const auto signature = r.Signature();
    if (!code || !signature) return std::nullopt;
    // Every field's type is fixed by its code; a known code with another type is malformed.
    auto text = [&](char expected, std::string& into) {
      if (*signature != std::string(1, expected)) return false;
      auto v = expected == 'g' ? r.Signature() : r.String();
      if (!v) return false;
      into = std::move(*v);
      return true;
    };
    bool good = true;
    std::string ignored;
    switch (*code) {
      case kPath:
        good = text('o', m.path);
        break;
      case kInterface:
        good = text('s', m.interface);
        break;
      case kMember:
        good = text('s', m.member);
        break;
      case kErrorName:
        good = text('s', m.errorName);
        break;
      case kDestination:
      // The sender field is read only to step over it.
      case 7:  // sender
        good = text('s', ignored);
        break;
      case kSignature:
        good = text('g', m.signature);
        break;
      case kReplySerial:
        // The reply serial is the one field whose value is a number, so a type other than "u"
        // makes the message malformed.
        if (*signature != "u") return std::nullopt;
        m.replySerial = r.U32();
        good = m.replySerial.has_value();
        break;
      default:
        // A field this reader does not know: only simple ones can be stepped over safely.
        if (*signature == "u") {
          good = r.U32().has_value();
        } else if (*signature == "s" || *signature == "o") {
          good = r.String().has_value();
        } else if (*signature == "g") {
          good = r.Signature().has_value();
        } else {
          return std::nullopt;
        }
    }
    // A field that runs past the fields' length rejects the whole message.
    if (!good || r.At() > fieldsEnd) return std::nullopt;
  }
  // The fields must end exactly at their stated length, and the padding after them must be zero up
  // to the body's 8-byte boundary.
  if (!r.Ok() || r.At() != fieldsEnd || !r.Align(8)) return std::nullopt;
  // Whatever bytes remain must be exactly the body the header announced.
  if (bytes.size() - r.At() != bodyLength) return std::nullopt;
  m.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.At()), bytes.end());
  // What each type must carry.
  switch (m.type) {
    case MessageType::MethodCall:
      if (m.path.empty() || m.member.empty()) return std::nullopt;
      break;
    case MessageType::Signal:
      if (m.path.empty() || m.member.empty() || m.interface.empty()) return std::nullopt;
      break;
    case MessageType::Error:
      if (m.errorName.empty() || !m.replySerial) return std::nullopt;
      break;
    case MessageType::Reply:
      if (!m.replySerial) return std::nullopt;
      break;
    case MessageType::Invalid:
      return std::nullopt;
  }
  // A body can only be read through its signature, so a body without one is rejected.
  if (!m.body.empty() && m.signature.empty()) return std::nullopt;
  return m;
}

std::optional<std::uint32_t> ColorSchemeOfReply(const Message& reply) {
  if (reply.type != MessageType::Reply || reply.signature != "v") return std::nullopt;
  // The body's alignment counts from its own start, which sits on an 8-byte boundary.
  Reader r(reply.body, reply.bigEndian);
  auto value = NumberInVariant(r);
  if (!r.Ok()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ColorSchemeOfSignal(const Message& signal) {
  if (signal.type != MessageType::Signal || signal.member != "SettingChanged" ||
      signal.interface != "org.freedesktop.portal.Settings" || signal.signature != "ssv")
    return std::nullopt;
  // The signal body holds the setting's namespace and key as strings, then the value as a variant.
  Reader r(signal.body, signal.bigEndian);
  const auto space = r.String();
  const auto key = r.String();
  if (!space || !key || *space != "org.freedesktop.appearance" || *key != "color-scheme")
    return std::nullopt;
  auto value = NumberInVariant(r);
  if (!r.Ok()) return std::nullopt;
  return value;
}

}  // namespace dw::platform::dbus
