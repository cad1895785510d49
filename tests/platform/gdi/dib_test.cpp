/*
 * Tests the one-bit DIB decoder on bitmaps made by MakeOneBitDib. A parameterised test decodes one
 * pattern under the combinations of palette and row order and compares the output bit by bit with
 * the rule that drew it. A second test damages a good bitmap in one way at a time and expects no
 * picture.
 */
#include "platform/gdi/dib.h"

#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/dib_builder.h"

namespace gdi {
namespace {

using testing::MakeOneBitDib;
using testing::Palette;
using testing::RowOrder;

// Equals x * (y + 1) % 3 == 0: every third column is white, and row 2 is white throughout.
bool Pattern(std::int32_t x, std::int32_t y) { return (x * y + x) % 3 == 0; }

// Reads the leftmost pixel from the top bit: x = 10 is bit 5 of byte 1. There is no bounds check,
// and x may run past the width into the row's padding.
bool BitAt(const OneBitPicture& picture, std::int32_t x, std::int32_t y) {
  const auto rowBytes = static_cast<std::size_t>(BitmapRowBytes(picture.width));
  return (picture.bits[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

class DibLayoutTest : public ::testing::TestWithParam<std::tuple<Palette, RowOrder>> {};

// Whichever palette entry is the white one and whichever way the rows run,
// white pixels decode to set bits, top row first, with the padding clear.
TEST_P(DibLayoutTest, WhitePixelsBecomeSetBitsTopRowFirst) {
  const auto [palette, order] = GetParam();
  // 19 pixels end partway through the third byte, leaving 13 padding bits in a 4-byte row.
  constexpr std::int32_t kWidth = 19;
  constexpr std::int32_t kHeight = 5;
  const auto picture = DecodeOneBitDib(MakeOneBitDib(kWidth, kHeight, Pattern, palette, order));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, kWidth);
  EXPECT_EQ(picture->height, kHeight);
  // Fatal, because the loop below indexes bits by this size.
  ASSERT_EQ(picture->bits.size(), 4u * kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    // Goes to 32, not kWidth, to cover the padding. With white as entry 0 the stored bits have to
    // be inverted, which would turn zero padding into ones unless it is cleared.
    for (std::int32_t x = 0; x < 32; ++x) {
      EXPECT_EQ(BitAt(*picture, x, y), x < kWidth && Pattern(x, y)) << "x " << x << " y " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PalettesAndRowOrders, DibLayoutTest,
                         ::testing::Combine(::testing::Values(Palette::kWhiteFirst, Palette::kBlackFirst),
                                            ::testing::Values(RowOrder::kBottomUp, RowOrder::kTopDown)),
                         [](const auto& param) {
                           // Yields names such as WhiteFirstTopDown; gtest needs them unique and
                           // free of punctuation.
                           return std::string(std::get<0>(param.param) == Palette::kWhiteFirst ? "WhiteFirst"
                                                                                               : "BlackFirst") +
                                  (std::get<1>(param.param) == RowOrder::kBottomUp ? "BottomUp" : "TopDown");
                         });

void PutU32(std::vector<std::uint8_t>& dib, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) dib[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A label for the failure message and the edit that damages a valid bitmap in place.
struct Malformed {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
};

TEST(DibTest, MalformedBitmapsGiveNoPicture) {
  // Offsets are header fields: 0 size, 4 width, 8 height, 12 planes, 14 bits per pixel, 16
  // compression, 32 palette count. Height 0x80000000 has no positive counterpart in 32 bits, and
  // width 0x7FFFFFFF overflows if rounded up in 32 bits. Cutting to 44 bytes leaves the header and
  // one palette entry.
  const Malformed cases[] = {
      {"empty", [](auto& dib) { dib.clear(); }},
      {"shorter than the header", [](auto& dib) { dib.resize(39); }},
      {"a 12-byte core header", [](auto& dib) { PutU32(dib, 0, 12); }},
      {"a larger header", [](auto& dib) { PutU32(dib, 0, 108); }},
      {"width 0", [](auto& dib) { PutU32(dib, 4, 0); }},
      {"negative width", [](auto& dib) { PutU32(dib, 4, static_cast<std::uint32_t>(-3)); }},
      {"height 0", [](auto& dib) { PutU32(dib, 8, 0); }},
      {"the most negative height", [](auto& dib) { PutU32(dib, 8, 0x80000000u); }},
      {"two planes", [](auto& dib) { dib[12] = 2; }},
      {"four bits per pixel", [](auto& dib) { dib[14] = 4; }},
      {"compressed", [](auto& dib) { PutU32(dib, 16, 1); }},
      {"three palette entries", [](auto& dib) { PutU32(dib, 32, 3); }},
      {"palette cut short", [](auto& dib) { dib.resize(44); }},
      {"last row one byte short", [](auto& dib) { dib.pop_back(); }},
      {"a width the rows cannot hold", [](auto& dib) { PutU32(dib, 4, 0x7FFFFFFF); }},
      {"a height the rows cannot hold", [](auto& dib) { PutU32(dib, 8, 0x7FFFFFFF); }},
  };
  for (const Malformed& bad : cases) {
    // Built afresh so damage does not carry over: 48 bytes of header and palette plus three 4-byte
    // rows make 60, and pop_back leaves 59.
    std::vector<std::uint8_t> dib = MakeOneBitDib(9, 3, Pattern);
    // Shows the bitmap decodes before the damage, so the refusal below comes from that one edit.
    ASSERT_TRUE(DecodeOneBitDib(dib).has_value());
    bad.spoil(dib);
    EXPECT_FALSE(DecodeOneBitDib(dib).has_value()) << bad.what;
  }
}

}  // namespace
}  // namespace gdi
