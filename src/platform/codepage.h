// UTF-8 <-> GBK (code page 936). The core sees these two functions only. A GBK text here is
// a plain byte string (the core's Text) and UTF-8 bytes a byte vector (its ByteSet): the
// service stands below the text layer and names nothing of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw::platform {

// Bytes of UTF-8 to GBK text: characters without a GBK form and malformed sequences
// become "?", a NUL byte ends the text; never fails on content.
std::string Utf8ToGbk(const std::vector<std::uint8_t>& utf8);
std::string Utf8ToGbk(std::string_view utf8);
// The same, decoded where the bytes lie (a GBK text is never longer than its UTF-8): the
// text is the start of the buffer, valid while the buffer is unchanged.
std::string_view Utf8ToGbkInPlace(std::vector<std::uint8_t>& utf8);
// GBK text to UTF-8 for drawing; undecodable bytes become U+FFFD.
std::string GbkToUtf8(const std::string& gbk);

}  // namespace dw::platform

namespace dw {
// A GBK text from a UTF-8 literal of the source, e.g. Gbk("天气").
inline std::string Gbk(std::string_view utf8) {
  return platform::Utf8ToGbk(utf8);
}
}  // namespace dw
