// Giving back the pages of the embedded pictures: the resident set shrinks, the bytes read
// the same afterwards, and ranges smaller than a page are left alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "assets/assets.h"
#include "platform/memory.h"

namespace dw::platform {
namespace {

std::uint64_t Fnv(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ULL;
  return h;
}

#ifdef __linux__
// The resident pages that come from files, as Linux counts them. (Under Wine the working set
// Windows would report is not observable, so the shrinking is checked on Linux only.)
long ResidentFileKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == "RssFile:") {
      status >> value;
      break;
    }
  }
  return value;
}

TEST(GiveBackProgramPages, TheResidentSetShrinksAndTheBytesStayTheSame) {
  const auto gif = assets::AnimationPicture();
  ASSERT_GT(gif.size(), 1'000'000u);
  const std::uint64_t before = Fnv(gif);  // every page read in
  const long touched = ResidentFileKb();
  GiveBackProgramPages(gif);
  const long released = ResidentFileKb();
  EXPECT_LT(released, touched - 900) << "kB resident from files, before " << touched;
  EXPECT_EQ(Fnv(gif), before);
}
#endif

TEST(GiveBackProgramPages, RangesWithoutAWholePageAreLeftAlone) {
  static const std::uint8_t kSmall[100] = {1, 2, 3};
  const auto png = assets::ShapePicture();
  for (std::span<const std::uint8_t> bytes :
       {std::span<const std::uint8_t>{}, std::span<const std::uint8_t>(kSmall),
        png.subspan(1, 4000), png}) {
    const std::uint64_t before = Fnv(bytes);
    GiveBackProgramPages(bytes);
    EXPECT_EQ(Fnv(bytes), before);
  }
}

}  // namespace
}  // namespace dw::platform
