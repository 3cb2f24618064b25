/*
 * Turns exchange requests and results into tagged byte records and back. The RequestFields and
 * ResultFields templates fix each field's order, and both Writer and Reader walk them. Writer
 * appends each field as an 8-byte number, or as a length followed by bytes. Reader checks each
 * field against the bytes that remain and against its range. The decoders reset their outputs
 * first and succeed only when every field was read and nothing is left over.
 */
#include "platform/inet/exchange_wire.h"

#include <limits>
#include <utility>

namespace dw::platform::inet {
namespace {

// Every typed Field ends in the number form or the length-then-bytes form. Each returns the Writer
// so that RequestFields can chain its calls.
class Writer {
 public:
  // Copies exactly the four tag characters, with no terminator: "DWQ2" becomes the record's first
  // four bytes.
  explicit Writer(const char* tag) : out_(tag, 4) {}
  Writer& Field(std::uint64_t value) {
    out_ += EncodeNumber(value);
    return *this;
  }
  Writer& Field(bool flag) { return Field(std::uint64_t{flag ? 1u : 0u}); }
  // A negative value wraps to a huge number, which Reader's range check then rejects. For example,
  // -1 becomes 2^64-1, which is above 65535.
  Writer& Field(int value) { return Field(static_cast<std::uint64_t>(value)); }
  Writer& Field(long value) { return Field(static_cast<std::uint64_t>(value)); }
  Writer& Field(InetFailure reason) { return Field(static_cast<std::uint64_t>(reason)); }
  Writer& Field(const std::string& text) { return Bytes(text.data(), text.size()); }
  Writer& Field(const std::vector<std::uint8_t>& bytes) {
    return Bytes(bytes.data(), bytes.size());
  }
  std::string Take() { return std::move(out_); }

 private:
  Writer& Bytes(const void* data, std::size_t size) {
    Field(std::uint64_t{size});
    out_.append(static_cast<const char*>(data), size);
    return *this;
  }
  std::string out_;
};

// Reads what a Writer wrote; any short, inconsistent or out-of-range field makes every later
// read fail.
class Reader {
 public:
  // Keeps a reference to wire, so the string must outlive the Reader. A wire shorter than four
  // bytes, or with another tag, starts out failed.
  Reader(const std::string& wire, const char* tag)
      : wire_(wire), ok_(wire.size() >= 4 && wire.compare(0, 4, tag, 4) == 0), at_(4) {}
  Reader& Field(std::uint64_t& value) {
    value = 0;
    // ok_ is tested first, because while it holds at_ never passes the end and the subtraction
    // cannot wrap.
    if (!ok_ || wire_.size() - at_ < kNumberBytes) return Fail();
    value = DecodeNumber(wire_.data() + at_);
    at_ += kNumberBytes;
    return *this;
  }
  Reader& Field(bool& flag) {
    flag = Number(1) != 0;
    return *this;
  }
  Reader& Field(int& port) {
    // Every int field is held to 0..65535, not only a port.
    port = static_cast<int>(Number(65535));
    return *this;
  }
  Reader& Field(long& value) {
    // The cap at the largest long keeps the cast from turning a large number negative.
    value = static_cast<long>(Number(std::numeric_limits<long>::max()));
    return *this;
  }
  Reader& Field(InetFailure& reason) {
    // Any number above Other's value fails the record instead of becoming an unknown enumerator.
    reason = static_cast<InetFailure>(Number(static_cast<std::uint64_t>(InetFailure::Other)));
    return *this;
  }
  Reader& Field(std::string& text) {
    const std::size_t size = Size();
    text = ok_ ? wire_.substr(at_, size) : std::string();
    at_ += size;
    return *this;
  }
  Reader& Field(std::vector<std::uint8_t>& bytes) {
    const std::size_t size = Size();
    const auto* from = reinterpret_cast<const std::uint8_t*>(wire_.data()) + at_;
    // After a failure nothing is copied and size is 0, so at_ stays put; the decoders have already
    // reset the vector.
    if (ok_) bytes.assign(from, from + size);
    at_ += size;
    return *this;
  }
  // Every field read and nothing left over.
  bool Done() const { return ok_ && at_ == wire_.size(); }

 private:
  Reader& Fail() {
    ok_ = false;
    return *this;
  }
  // A number no larger than most; 0 after a failure.
  std::uint64_t Number(std::uint64_t most) {
    std::uint64_t value = 0;
    Field(value);
    // A value over the limit fails the record, and the Reader reports 0 for it.
    if (value > most) Fail();
    return ok_ ? value : 0;
  }
  // The length of bytes that follow in full; 0 after a failure.
  std::size_t Size() { return static_cast<std::size_t>(Number(wire_.size() - at_ - kNumberBytes)); }

  // A reference to the caller's string, not a copy.
  const std::string& wire_;
  bool ok_;
  std::size_t at_;
};

}  // namespace

// Least significant byte first: 0x0102 encodes as 02 01 00 00 00 00 00 00.
std::string EncodeNumber(std::uint64_t value) {
  std::string bytes(kNumberBytes, '\0');
  for (std::size_t i = 0; i < kNumberBytes; ++i)
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The unsigned char cast keeps bytes of 0x80 and above from sign-extending into the high bits. The
// caller must supply all eight bytes.
std::uint64_t DecodeNumber(const char* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kNumberBytes; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

std::string EncodeRequest(const ExchangeRequest& request, const NetSettings& settings,
                          const CarriedCookies& cookies) {
  Writer out(kRequestTag);
  RequestFields(out, request, settings, cookies);
  return out.Take();
}

bool DecodeRequest(const std::string& wire, ExchangeRequest& request, NetSettings& settings,
                   CarriedCookies& cookies) {
  Reader in(wire, kRequestTag);
  // Fields that a failed read skips keep these defaults.
  request = ExchangeRequest{};
  settings = NetSettings{};
  cookies = CarriedCookies{};
  RequestFields(in, request, settings, cookies);
  return in.Done();
}

std::string EncodeResult(const ExchangeResult& result, const CarriedCookies& cookies) {
  Writer out(kResultTag);
  ResultFields(out, result, cookies);
  return out.Take();
}

bool DecodeResult(const std::string& wire, ExchangeResult& result, CarriedCookies& cookies) {
  Reader in(wire, kResultTag);
  result = ExchangeResult{};
  cookies = CarriedCookies{};
  ResultFields(in, result, cookies);
  if (in.Done()) return true;
  // Only the result is cleared again, so a partly read record never passes as an answer.
  result = ExchangeResult{};
  return false;
}

}  // namespace dw::platform::inet
