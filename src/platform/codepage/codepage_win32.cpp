// UTF-8 <-> code page 936 through the system's own converter (MultiByteToWideChar and
// WideCharToMultiByte), with the same results as the table the Linux build uses: a NUL ends
// the text, what has no GBK form becomes "?", undecodable GBK becomes U+FFFD.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace dw::platform {
namespace {

constexpr UINT kGbk = 936;
constexpr unsigned char kEuroByte = 0x80;

// UTF-16 of n bytes in code page `page`; invalid input follows the system's rules for the
// flags given. Empty on failure.
std::wstring ToWide(UINT page, DWORD flags, const char* p, std::size_t n) {
  if (n == 0 || n > INT_MAX) return {};
  const int units = MultiByteToWideChar(page, flags, p, static_cast<int>(n), nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(page, flags, p, static_cast<int>(n), wide.data(), units);
  return wide;
}

std::string FromWide(UINT page, DWORD flags, const std::wstring& wide, const char* fallback) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, fallback, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(page, flags, wide.data(), size, out.data(), bytes, fallback, nullptr);
  return out;
}

// UTF-8 with malformed sequences: each maximal prefix of a well-formed sequence, and each
// byte that cannot begin one, becomes one U+FFFD. Done here rather than by the system,
// since Windows versions and Wine count these differently.
std::wstring DecodeMalformedUtf8(const unsigned char* p, std::size_t n) {
  std::wstring wide;
  wide.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      wide += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the next byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;  // shorter forms are overlong
      if (c == 0xED) hi = 0x9F;  // above are the surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      wide += L'\xFFFD';
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      const unsigned char cc = p[i + k];
      if (cc < lo || cc > hi) break;
      lo = 0x80;
      hi = 0xBF;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (k < len) {
      wide += L'\xFFFD';
      i += k;
      continue;
    }
    if (cp >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(cp);
    }
    i += len;
  }
  return wide;
}

Text Decode(const char* p, std::size_t n) {
  if (const void* nul = std::memchr(p, 0, n)) n = static_cast<const char*>(nul) - p;
  std::wstring wide = ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, p, n);
  if (wide.empty() && n > 0) {
    wide = DecodeMalformedUtf8(reinterpret_cast<const unsigned char*>(p), n);
  }
  // U+FFFD has no GBK form; no look-alike stands in for a character that has none (no best
  // fit), so each such character is a "?".
  return FromWide(kGbk, WC_NO_BEST_FIT_CHARS, wide, "?");
}

// One GBK character (one or two bytes) as UTF-16, or U+FFFD.
std::wstring OneCharacter(const char* p, std::size_t n) {
  std::wstring wide = ToWide(kGbk, MB_ERR_INVALID_CHARS, p, n);
  return wide.size() == 1 ? wide : std::wstring(1, L'\xFFFD');
}

}  // namespace

Text Utf8ToGbk(const ByteSet& utf8) {
  return Decode(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

Text Utf8ToGbk(std::string_view utf8) {
  return Decode(utf8.data(), utf8.size());
}

std::string GbkToUtf8(const Text& gbk) {
  // Well-formed text converts in one call; otherwise character by character, a lead byte
  // taking the next byte with it, whatever it is, as the text scans do.
  std::wstring wide = ToWide(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), gbk.size());
  if (wide.empty() && !gbk.empty()) {
    for (std::size_t i = 0; i < gbk.size(); ++i) {
      const auto c = static_cast<unsigned char>(gbk[i]);
      if (c < 0x80 || c == kEuroByte) {
        wide += OneCharacter(&gbk[i], 1);
      } else if (i + 1 < gbk.size() && c != 0xFF) {
        wide += OneCharacter(&gbk[i], 2);
        ++i;
      } else {
        wide += L'\xFFFD';
      }
    }
  }
  return FromWide(CP_UTF8, 0, wide, nullptr);
}

}  // namespace dw::platform
