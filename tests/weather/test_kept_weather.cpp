// The weather kept for the next start: written and read back byte for byte, refused when
// damaged, too old or from the future.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "weather/kept_weather.h"

namespace dw {
namespace {

KeptWeather Sample() {
  KeptWeather k;
  k.fetchedAtMs = 1'800'000'000'123;
  k.title = "\xC7\xE7 5\xA1\xE6";  // GBK, with bytes above 0x7F
  k.subtitle = "";                 // an empty caption is a caption
  k.range = "-3~8\xA1\xE6";
  k.icon = {0x89, 'P', 'N', 'G', 0x00, 0x0A, 0xFF, 0x0D};  // NUL, LF and CR inside
  return k;
}

void ExpectSame(const KeptWeather& a, const KeptWeather& b) {
  EXPECT_EQ(a.fetchedAtMs, b.fetchedAtMs);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.subtitle, b.subtitle);
  EXPECT_EQ(a.range, b.range);
  EXPECT_EQ(a.icon, b.icon);
}

TEST(KeptWeather, RoundTripsThroughAFile) {
  const std::string dir = std::filesystem::temp_directory_path().string() + "/dw-kept-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  const std::string path = KeptWeatherPath(dir + "/deskwatch/state");
  EXPECT_EQ(path, dir + "/deskwatch/weather");
  ASSERT_TRUE(KeepWeather(Sample(), path));
  const auto text = platform::ReadSmallFile(path, 1 << 20);
  ASSERT_TRUE(text);
  const auto back = ParseKeptWeather(*text);
  ASSERT_TRUE(back);
  ExpectSame(*back, Sample());
  std::filesystem::remove_all(dir);

  EXPECT_EQ(KeptWeatherPath(""), "");  // no state file, no kept weather
  EXPECT_FALSE(KeepWeather(Sample(), ""));
}

TEST(KeptWeather, AnIconTooLargeIsLeftOut) {
  KeptWeather k = Sample();
  k.icon.assign(300 * 1024, 0x42);
  const auto back = ParseKeptWeather(FormatKeptWeather(k));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->icon.empty());
  EXPECT_EQ(back->title, k.title);
}

TEST(KeptWeather, DamagedFilesAreRefused) {
  const std::string good = FormatKeptWeather(Sample());
  auto without = [&good](const std::string& key) {
    std::string s = good;
    const std::size_t at = s.find("\n" + key + "=");
    s.erase(at, s.find('\n', at + 1) - at);
    return s;
  };
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const std::string cases[] = {
      "",
      "deskwatch-weather 2\n" + good.substr(good.find('\n') + 1),
      good.substr(0, good.size() / 2),  // cut off mid-way
      good.substr(0, good.size() - 3),  // cut off in the icon, between two hex digits
      without("fetched"),
      without("icon"),
      replaced("title=c7", "title=c"),   // odd hex
      replaced("title=c7", "title=g7"),  // not hex
      replaced("fetched=1", "fetched=-1"),
      replaced("fetched=1", "fetched=99999999999999999999"),
      replaced("range=", "range"),
      good + "title=41\n",  // twice
  };
  for (const std::string& c : cases) EXPECT_FALSE(ParseKeptWeather(c)) << c;
  // A key a later version adds, and Windows line ends, are fine.
  EXPECT_TRUE(ParseKeptWeather(good + "wind=4142\n"));
  std::string crlf;
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(ParseKeptWeather(crlf));
}

TEST(KeptWeather, ShownOnlyWhenYoungerThanThreeHours) {
  const std::string text = FormatKeptWeather(Sample());
  const std::int64_t fetched = Sample().fetchedAtMs;
  struct Case {
    std::int64_t nowMs;
    bool usable;
  } cases[] = {
      {fetched, true},
      {fetched + kKeptWeatherLifeMs - 1, true},
      {fetched + kKeptWeatherLifeMs, false},
      {fetched + 4 * 3'600'000LL, false},
      {fetched - 1000, false},  // fetched in the future: a clock set back
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsableKeptWeather(text, c.nowMs).has_value(), c.usable) << c.nowMs - fetched;
}

}  // namespace
}  // namespace dw
