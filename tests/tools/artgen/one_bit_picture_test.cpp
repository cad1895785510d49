#include "tools/artgen/one_bit_picture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tallyreel::artgen {
namespace {

// Worked by hand: a 3 x 2 picture, top row white-black-white, bottom row all black.
TEST(EncodeDib, WritesHeadersPaletteAndBottomUpRows) {
  OneBitPicture picture(3, 2);
  picture.SetWhite(0, 0, true);
  picture.SetWhite(2, 0, true);

  const std::vector<std::uint8_t> expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header: size 70, pixels at 62
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,             // 40-byte header, 3 x 2
      1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,              // 1 plane, 1 bit, BI_RGB, 8 image bytes
      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,              // 2835 pixels per metre
      2, 0, 0, 0, 2, 0, 0, 0,                          // two colours used, both important
      0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,                 // white, black
      0xE0, 0, 0, 0,                                   // bottom row first: all black
      0x40, 0, 0, 0,                                   // top row: only the middle pixel black
  };
  EXPECT_EQ(EncodeDib(picture), expected);
}

OneBitPicture Pattern(int width, int height) {
  OneBitPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetWhite(x, y, (x * 7 + y * 3) % 5 < 2);
  }
  return picture;
}

TEST(DecodeDib, ReadsBackWhatEncodeWroteAtEveryRowPadding) {
  for (const int width : {1, 7, 8, 31, 32, 33, 63, 65}) {
    SCOPED_TRACE(width);
    const OneBitPicture picture = Pattern(width, 3);
    const std::vector<std::uint8_t> bytes = EncodeDib(picture);
    EXPECT_EQ(bytes.size(), 62 + DibRowBytes(width) * 3);
    std::string why;
    const auto decoded = DecodeDib(bytes, &why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_EQ(*decoded, picture);
  }
}

TEST(DecodeDib, RefusesWhatIsNotAOneBitBitmap) {
  const std::vector<std::uint8_t> good = EncodeDib(Pattern(20, 4));
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  const Damage damages[] = {
      {"not BM", 0, 'X'},
      {"4 bits per pixel", 28, 4},
      {"compressed", 30, 1},
      {"info header size", 14, 12},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::vector<std::uint8_t> bytes = good;
    bytes[damage.at] = damage.value;
    std::string why;
    EXPECT_FALSE(DecodeDib(bytes, &why));
    EXPECT_FALSE(why.empty());
  }
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  EXPECT_FALSE(DecodeDib(truncated, nullptr));
}

}  // namespace
}  // namespace tallyreel::artgen
