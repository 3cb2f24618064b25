#include "weather/weather_page.h"

#include "platform/codepage.h"
#include "text/toolkit.h"

namespace dw {

namespace {

// Flattens GBK text where it lies; returns its new length. The result is the toolkit's
// (double quotes replaced, then spaces) to the byte, since it steps through the characters
// the same way: a byte of 0x80 or above takes the next byte with it whatever that is, and
// one in the last place is a truncated character, dropped. In code page 936 a second byte
// is 0x40 to 0xFE, so '"' (0x22) and ' ' (0x20) are never one; only the euro sign, the
// one-byte 0x80, is followed by a byte the scan takes along.
std::size_t Flatten(char* p, std::size_t n) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80) {
      if (i + 1 == n) break;
      p[out++] = p[i++];
      p[out++] = p[i++];
    } else {
      if (c != ' ') p[out++] = c == '"' ? '\'' : p[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

Text FlattenPage(const ByteSet& utf8Page) {
  Text page = platform::Utf8ToGbk(utf8Page);
  page.resize(Flatten(page.data(), page.size()));
  return page;
}

std::string_view FlattenPageInPlace(ByteSet& utf8Page) {
  // The page is megabytes, and a fresh block that size costs (under Wine it is mapped anew
  // each time, several times the decoding): it is decoded and flattened in the body itself.
  const std::string_view gbk = platform::Utf8ToGbkInPlace(utf8Page);
  char* const p = reinterpret_cast<char*>(utf8Page.data());
  return std::string_view(p, Flatten(p, gbk.size()));
}

std::optional<WeatherFields> ReadWeatherPage(ByteSet& utf8Page) {
  // The markers as the page reads after flattening: apostrophes, no spaces.
  static const Text kVerification = Gbk("百度安全验证");
  static const Text kTitleStart = "op_weather4_twoicon_shishi_title'>";
  static const Text kTitleEnd = "</span>";
  static const Text kSubStart = "op_weather4_twoicon_shishi_sub'>";
  static const Text kSubEnd = Gbk("(实时)</i>");
  static const Text kTempStart = "op_weather4_twoicon_temp'>";
  static const Text kTempEnd = Gbk("℃</p>");
  static const Text kIconStart = "<divclass='op_weather4_twoicon_icon'style='background-image:url(";
  static const Text kIconEnd = ");";

  const std::string_view page = FlattenPageInPlace(utf8Page);
  if (FindText(page, kVerification) != -1) return std::nullopt;

  WeatherFields f;
  f.title = TextBetween(page, kTitleStart, kTitleEnd);
  f.subtitle = TextBetween(page, kSubStart, kSubEnd);
  f.temperatureParts = SplitText(TextBetween(page, kTempStart, kTempEnd), "~");
  f.iconUrl = TextBetween(page, kIconStart, kIconEnd);
  return f;
}

std::optional<WeatherFields> ReadWeatherPage(ByteSet&& utf8Page) {
  return ReadWeatherPage(utf8Page);
}

Text RangeCaption(const TextArray& parts) {
  static const Text kHigh = Gbk("°△");
  static const Text kLow = Gbk("°▽");
  if (ElementCount(parts) >= 2)
    return ConcatText({ElementAt(parts, 1), kHigh, "\r\n", ElementAt(parts, 2), kLow});
  if (ElementCount(parts) == 1) return ConcatText({ElementAt(parts, 1), kHigh});
  return Text();
}

}  // namespace dw
