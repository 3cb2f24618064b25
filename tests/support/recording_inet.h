// A recording fake of the inet operations: every call with its arguments, in order, as one
// line of text; canned answers; a switch to make any of the opening operations fail.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/inet.h"
#include "text/values.h"

namespace dw::test {

// Each override first appends its line to calls, so the log keeps every call in order, failing
// ones too. Open, Connect and OpenRequest return the fixed handles 101, 202 and 303, or 0 when
// their switch is set. A handle in a later line therefore shows which stage's handle the caller
// passed on.
class RecordingInet : public platform::Inet {
 public:
  // What the fake does.
  bool failOpen = false, failConnect = false, failRequest = false, failSend = false;
  // ReadFile hands this out in pieces no larger than the caller's size. Each read continues where
  // the last one stopped, because position_ only grows.
  std::string body;                   // handed out by ReadFile after a successful send
  // When the caller's buffer is too small, QueryInfo fails and writes the needed length, NUL
  // included, into *length.
  std::string headers;                // written by QueryInfo after a successful send (NUL added)
  platform::InetFailureInfo failure;  // what LastFailure says

  // What it saw.
  std::vector<std::string> calls;
  // Copied from headerBlock for exactly headersLength bytes, so the header block needs no NUL
  // terminator.
  std::string sentHeaders;
  // Stays empty when the body address was null, whatever bodyLength said. sentBodyPointer tells a
  // null body apart from an empty one.
  ByteSet sentBody;
  bool sentBodyPointer = false;  // the body address was not null
  // The size of each ReadFile call, in order, so a test can check the chunk size the reader asks
  // for.
  std::vector<std::uint32_t> readSizes;

  // Strings are logged in brackets and null pointers as the word null, so an empty string "[]"
  // never looks like a null one. Flags are logged in hex.
  platform::InetHandle Open(const char* agent, int accessType, const char* proxy,
                            const char* bypass, std::uint32_t flags) override {
    calls.push_back("Open " + Str(agent) + " " + std::to_string(accessType) + " " + Str(proxy) +
                    " " + Str(bypass) + " " + Hex(flags));
    return failOpen ? 0 : 101;
  }
  platform::InetHandle Connect(platform::InetHandle session, const char* host, int port,
                               const char* user, const char* password, int service,
                               std::uint32_t flags, std::uintptr_t context) override {
    calls.push_back("Connect " + std::to_string(session) + " " + Str(host) + " " +
                    std::to_string(port) + " " + Str(user) + " " + Str(password) + " " +
                    std::to_string(service) + " " + Hex(flags) + " " + std::to_string(context));
    return failConnect ? 0 : 202;
  }
  platform::InetHandle OpenRequest(platform::InetHandle connection, const char* verb,
                                   const char* objectName, const char* version,
                                   const char* referrer, const char* const* acceptTypes,
                                   std::uint32_t flags, std::uintptr_t context) override {
    // Only whether accept types were passed is logged, not the types themselves.
    calls.push_back("OpenRequest " + std::to_string(connection) + " " + Str(verb) + " " +
                    Str(objectName) + " " + Str(version) + " " + Str(referrer) + " " +
                    (acceptTypes ? "types" : "null") + " " + Hex(flags) + " " +
                    std::to_string(context));
    return failRequest ? 0 : 303;
  }
  bool SetOption(platform::InetHandle handle, int option, const void* buffer,
                 std::uint32_t length) override {
    // A value is read only from a buffer of exactly 4 bytes; otherwise it is logged as 0. The
    // length is logged beside it, so a test can still tell the cases apart. SetOption always
    // succeeds.
    std::uint32_t value = 0;
    if (buffer != nullptr && length == 4) std::memcpy(&value, buffer, 4);
    calls.push_back("SetOption " + std::to_string(handle) + " " + std::to_string(option) + " " +
                    std::to_string(value) + " " + std::to_string(length));
    return true;
  }
  bool SendRequest(platform::InetHandle handle, const char* headerBlock,
                   std::uint32_t headersLength, const void* bodyData,
                   std::uint32_t bodyLength) override {
    calls.push_back("SendRequest " + std::to_string(handle) + " " + std::to_string(headersLength) +
                    " " + std::to_string(bodyLength));
    // Only the lengths go into the log line; the header text itself is kept here.
    sentHeaders.assign(headerBlock, headersLength);
    sentBodyPointer = bodyData != nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(bodyData);
    sentBody.assign(bytes, bytes + (bodyData ? bodyLength : 0));
    // ReadFile and QueryInfo fail until a send has succeeded, and again after any failing send.
    sent_ = !failSend;
    return sent_;
  }
  bool ReadFile(platform::InetHandle handle, void* buffer, std::uint32_t size,
                std::uint32_t* bytesRead) override {
    calls.push_back("ReadFile " + std::to_string(handle) + " " + std::to_string(size));
    readSizes.push_back(size);
    // For example, with a 10-byte body and reads of size 4: left is 10, 6 and 2, and the reads
    // give 4, 4 and 2 bytes. A fourth read gives 0 bytes and returns true, which is how the reader
    // sees the end.
    const std::size_t left = sent_ ? body.size() - position_ : 0;
    const std::size_t count = left < size ? left : size;
    // Before a successful send, count is 0, so nothing is copied and *bytesRead is 0.
    std::memcpy(buffer, body.data() + position_, count);
    position_ += count;
    *bytesRead = static_cast<std::uint32_t>(count);
    return sent_;
  }
  bool QueryInfo(platform::InetHandle handle, int infoLevel, char* buffer, std::uint32_t* length,
                 std::uint32_t* index) override {
    // *length is logged as the caller passed it, before it is overwritten; index is logged only as
    // present or null.
    calls.push_back("QueryInfo " + std::to_string(handle) + " " + std::to_string(infoLevel) + " " +
                    std::to_string(*length) + " " + (index ? "index" : "null"));
    if (!sent_) return false;
    // For example, headers "ab" need 3 bytes. With *length 2 the call sets it to 3 and fails. With
    // 3 it copies "ab" and the NUL, and sets *length to 2, without the NUL.
    if (headers.size() + 1 > *length) {
      *length = static_cast<std::uint32_t>(headers.size() + 1);
      return false;
    }
    std::memcpy(buffer, headers.c_str(), headers.size() + 1);
    *length = static_cast<std::uint32_t>(headers.size());
    return true;
  }
  bool CloseHandle(platform::InetHandle handle) override {
    // Closing always succeeds and is logged with its handle, so a test can check that every handle
    // opened was closed.
    calls.push_back("Close " + std::to_string(handle));
    return true;
  }
  platform::InetFailureInfo LastFailure() const override { return failure; }
  void Abandon() override { calls.push_back("Abandon"); }

  // The calls whose line begins with the word.
  std::vector<std::string> CallsOf(const std::string& word) const {
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.compare(0, word.size() + 1, word + " ") == 0) found.push_back(call);
    return found;
  }

  // Upper-case hex with a 0x prefix and no leading zeros: 255 gives "0xFF". Sixteen bytes hold
  // "0x", eight digits and the NUL.
  static std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
  }

 private:
  static std::string Str(const char* text) {
    return text == nullptr ? "null" : "[" + std::string(text) + "]";
  }
  bool sent_ = false;
  std::size_t position_ = 0;
};

}  // namespace dw::test
