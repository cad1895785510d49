/*
 * Checks how a one-bit mask, four times as wide and high as the frame, is blended into it in one
 * colour: the number of set bits among a pixel's 16 decides how far blue, green and red move
 * towards that colour, while the fourth byte stays. Mask builds the bits, Blend hands them to
 * BlendImageMask, and snapshots or single pixels are compared afterwards. Small cases with worked
 * values come first, then random masks against a slow bit-by-bit reference. The last tests cover
 * bounds and the two-step way of measuring coverage first and blending it later.
 */
#include "render/image_blend.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "render/frame_geometry.h"
#include "tests/render/frame_pixels.h"

namespace tallyreel {
namespace {

using testing::Bgrx;
using testing::NewFrame;
using testing::PixelAt;
using testing::PixelOf;
using testing::SetPixel;

// A mask for a width x height frame, in exactly as many bytes as it needs.
struct Mask {
  Mask(std::int32_t width, std::int32_t height)
      : rowBytes(static_cast<std::int32_t>(MaskRowBytes(width))),
        bytes(static_cast<std::size_t>(rowBytes) * 4 * static_cast<std::size_t>(height), 0) {}

  // Takes mask coordinates, not frame pixels, with the leftmost pixel in a byte's highest bit: x
  // 39 is byte 4, bit 0x01. Nothing checks the range, so x and y must lie within the mask.
  void Set(std::int32_t x, std::int32_t y) {
    bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x) / 8] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  // The first count of the 16 bits under frame pixel (x, y), row by row.
  void Cover(std::int32_t x, std::int32_t y, int count) {
    for (int i = 0; i < count; ++i) Set(4 * x + i % 4, 4 * y + i / 4);
  }

  // Must stay declared before bytes, whose size is computed from it: members are initialised in
  // order of declaration.
  std::int32_t rowBytes;
  std::vector<std::uint8_t> bytes;
};

void Blend(Frix frame, const Mask& mask, std::int32_t width, std::int32_t height, std::uint32_t color) {
  BlendImageMask(frame, mask.bytes, mask.rowBytes, width, height, color);
}

TEST(ImageBlendTest, OnlyCoveredPixelsChange) {
  const host::FrixRef frame = NewFrame(12, 3);
  testing::FillPattern(frame.get());
  const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
  Mask mask(12, 3);
  mask.Set(4 * 9 + 3, 3);  // one bit under pixel (9, 0), in the top row
  mask.Cover(2, 2, 16);
  Blend(frame.get(), mask, 12, 3, 0x000000);

  std::vector<std::uint8_t> after = testing::Snapshot(frame.get());
  for (auto [x, y] : {std::pair{9, 0}, std::pair{2, 2}}) {
    const std::size_t at = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
    // Offset 2 is red. Pixel (9, 0) has one bit of 16, so the pattern's red there must be at least
    // 9 for the step towards black to show: 8 gives (8 x 240 + 127) / 255 = 8, unchanged, while 9
    // gives 8.
    EXPECT_NE(after[at + 2], before[at + 2]) << x << ", " << y;
    EXPECT_EQ(after[at + 3], before[at + 3]) << "the fourth byte is never written";
    // Putting the old bytes back lets a single comparison cover the rest of the frame.
    std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(at), 4, after.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(after, before) << "every other pixel keeps its four bytes";
}

TEST(ImageBlendTest, AFullyCoveredPixelTakesTheColourExactly) {
  // With all 16 bits set k is 255 and nothing of the old value is kept: (255 colour + 127) / 255
  // rounds down to the colour itself. The last colour has its top byte set, which must not reach
  // the frame's fourth byte.
  for (std::uint32_t color : {0x0000FFu, 0xFFFFFFu, 0x123456u, 0x000000u, 0xFF000001u}) {
    for (Bgrx old : {Bgrx{0, 0, 0, 0}, Bgrx{255, 255, 255, 255}, Bgrx{200, 7, 90, 0x5A}}) {
      const host::FrixRef frame = NewFrame(1, 1);
      SetPixel(frame.get(), 0, 0, old);
      Mask mask(1, 1);
      mask.Cover(0, 0, 16);
      Blend(frame.get(), mask, 1, 1, color);
      EXPECT_EQ(PixelAt(frame.get(), 0, 0), PixelOf(color, old.fourth)) << std::hex << color;
    }
  }
}

TEST(ImageBlendTest, PartlyCoveredPixelsMixByTheShareOfSetBits) {
  struct {
    int covered;
    std::uint8_t old, colour, expected;
  } const cases[] = {
      // k = 255 n / 16; new = (old (255 - k) + colour k + 127) / 255
      {8,  200, 0,   100},  // k 127
      {4,  10,  250, 69},   // k 63
      {1,  0,   255, 15},   // k 15
      {15, 255, 0,   16},   // k 239
  };
  // For 4 bits, k = 255 x 4 / 16 = 63 rounded down, and (10 x 192 + 250 x 63 + 127) / 255 = 17797
  // / 255 = 69. Both divisions drop the remainder, so changing either rounding breaks these
  // values.
  for (const auto& mix : cases) {
    const host::FrixRef frame = NewFrame(1, 1);
    SetPixel(frame.get(), 0, 0, {mix.old, mix.old, mix.old, 0x77});
    Mask mask(1, 1);
    mask.Cover(0, 0, mix.covered);
    const std::uint32_t grey = mix.colour * 0x010101u;
    Blend(frame.get(), mask, 1, 1, grey);
    EXPECT_EQ(PixelAt(frame.get(), 0, 0), (Bgrx{mix.expected, mix.expected, mix.expected, 0x77}))
        << mix.covered << " bits";
  }
}

// The blend walks the mask in 32-bit groups; for widths whose last group runs
// past the row (width mod 8 of 1 to 4) nothing may be read past the mask's
// end, which the exactly sized mask lets the address checker see.
TEST(ImageBlendTest, EveryWidthIsCoveredToItsLastPixelAndNoFurther) {
  for (std::int32_t width = 1; width <= 17; ++width) {
    for (std::int32_t height = 1; height <= 2; ++height) {
      const host::FrixRef frame = NewFrame(width, height);
      auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(frame.get()));
      const auto rowBytes = static_cast<std::size_t>(frixGetRowbytes(frame.get()));
      // Fills the row padding as well as the pixels, so a write past the last pixel shows; it also
      // sets the fourth bytes to the 0x11 expected below.
      std::fill_n(pixels, rowBytes * static_cast<std::size_t>(height), std::uint8_t{0x11});
      Mask mask(width, height);
      std::fill(mask.bytes.begin(), mask.bytes.end(), std::uint8_t{0xFF});
      Blend(frame.get(), mask, width, height, 0x00C0FF);
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          ASSERT_EQ(PixelAt(frame.get(), x, y), PixelOf(0x00C0FF, 0x11)) << width << " wide, at " << x << ", " << y;
        }
        // Here y counts rows in memory, from the bottom of the picture; as each row's padding is
        // checked, the direction makes no difference.
        const std::uint8_t* padding = pixels + static_cast<std::size_t>(y) * rowBytes + 4 * width;
        for (std::size_t i = 0; i < rowBytes - 4 * static_cast<std::size_t>(width); ++i) {
          ASSERT_EQ(padding[i], 0x11) << "beyond the last pixel, " << width << " wide";
        }
      }
    }
  }
}

TEST(ImageBlendTest, BytesBeyondAShortMaskCountAsUnset) {
  const host::FrixRef frame = NewFrame(8, 2);
  frixFillRect(frame.get(), nullptr, 0x000000);
  Mask mask(8, 2);
  std::fill(mask.bytes.begin(), mask.bytes.end(), std::uint8_t{0xFF});
  // Half of the 8 mask rows is 4, exactly those under frame row 0. Row 1 has no mask bytes left
  // and must stay black.
  const std::span<const std::uint8_t> firstRowOnly(mask.bytes.data(), mask.bytes.size() / 2);
  BlendImageMask(frame.get(), firstRowOnly, mask.rowBytes, 8, 2, 0xFFFFFF);
  EXPECT_EQ(PixelAt(frame.get(), 7, 0), PixelOf(0xFFFFFF));
  EXPECT_EQ(PixelAt(frame.get(), 0, 1), PixelOf(0x000000));
}


// The blend as the plain rule says it, one pixel and one bit at a time.
std::vector<std::uint8_t> BlendedByTheRule(std::vector<std::uint8_t> pixels, const Mask& mask, std::int32_t width,
                                           std::int32_t height, std::uint32_t color) {
  // The weights come from MakeCoverageTable, so this reference tests the counting and mixing of
  // bits, not the table; the worked cases above pin the resulting values.
  const CoverageTable table = MakeCoverageTable(color);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      int n = 0;
      for (std::int32_t r = 4 * y; r < 4 * y + 4; ++r)
        for (std::int32_t c = 4 * x; c < 4 * x + 4; ++c)
          n += mask.bytes[static_cast<std::size_t>(r * mask.rowBytes + c / 8)] >> (7 - c % 8) & 1;
      // Nothing is lost by skipping: with k 0 the rule gives (255 old + 127) / 255 = old.
      if (n == 0) continue;
      const Coverage& share = table[static_cast<std::size_t>(n)];
      std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
      // The table's colours are already multiplied by k, which is why only the old value is
      // multiplied below. The largest, 255 x 255 = 65025, still fits in 16 bits.
      const std::uint16_t colour[3] = {share.blue, share.green, share.red};
      for (int i = 0; i < 3; ++i) pixel[i] = static_cast<std::uint8_t>((pixel[i] * share.keep + colour[i] + 127) / 255);
    }
  }
  return pixels;
}

// Masks of every density, dense runs and lone bits, across widths that end a
// group anywhere, against the rule.
TEST(ImageBlendTest, RandomMasksBlendAsTheRuleSays) {
  // The fixed seed repeats the same masks on each run; an added or removed draw changes all those
  // after it.
  std::mt19937 random(11);
  for (std::int32_t width : {1, 5, 8, 13, 16, 37, 64}) {
    for (double density : {0.02, 0.5, 0.97}) {
      const std::int32_t height = 5;
      const host::FrixRef frame = NewFrame(width, height);
      testing::FillPattern(frame.get());
      Mask mask(width, height);
      std::bernoulli_distribution set(density);
      for (std::int32_t y = 0; y < 4 * height; ++y) {
        // Some rows whole, so that fully covered groups show too.
        const bool whole = y % 7 == 0;
        for (std::int32_t x = 0; x < 4 * width; ++x)
          if (whole || set(random)) mask.Set(x, y);
      }
      const std::uint32_t color = random() & 0xFFFFFF;
      // Has to be computed before Blend, which changes the frame in place.
      const std::vector<std::uint8_t> expected =
          BlendedByTheRule(testing::Snapshot(frame.get()), mask, width, height, color);
      Blend(frame.get(), mask, width, height, color);
      ASSERT_EQ(testing::Snapshot(frame.get()), expected) << width << " wide, density " << density;
    }
  }
}

// Bounds that hold every set bit change nothing; pixels outside them are not
// touched even where the mask has bits.
TEST(ImageBlendTest, BoundsLimitTheBlendToTheirPixels) {
  const std::int32_t width = 40, height = 6;
  Mask mask(width, height);
  for (std::int32_t y = 4 * 2; y < 4 * 5; ++y)
    for (std::int32_t x = 4 * 9; x < 4 * 30; ++x)
      if ((x + y) % 3 != 0) mask.Set(x, y);

  const host::FrixRef whole = NewFrame(width, height);
  const host::FrixRef bounded = NewFrame(width, height);
  testing::FillPattern(whole.get());
  testing::FillPattern(bounded.get());
  const std::vector<std::uint8_t> before = testing::Snapshot(whole.get());
  Blend(whole.get(), mask, width, height, 0x3366CC);
  // Bounds are in frame pixels, with right and bottom exclusive: mask columns 36..119 and rows
  // 8..19 lie under pixels 9..29 and rows 2..4.
  BlendImageMask(bounded.get(), mask.bytes, mask.rowBytes, width, height, 0x3366CC, MaskBounds{9, 2, 30, 5});
  EXPECT_EQ(testing::Snapshot(bounded.get()), testing::Snapshot(whole.get()));

  const host::FrixRef narrower = NewFrame(width, height);
  testing::FillPattern(narrower.get());
  // Leaves seven pixels, x 16..22 in row 3, each with 10 or 11 bits set. The right edge cuts
  // through a group of eight pixels.
  BlendImageMask(narrower.get(), mask.bytes, mask.rowBytes, width, height, 0x3366CC, MaskBounds{16, 3, 23, 4});
  const std::vector<std::uint8_t> after = testing::Snapshot(narrower.get());
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const bool inside = x >= 16 && x < 23 && y == 3;
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      const bool changed = !std::equal(before.begin() + at, before.begin() + at + 4, after.begin() + at);
      EXPECT_EQ(changed, inside) << x << ", " << y;
    }
  }
}

// A mask's coverage, measured within bounds and blended, gives the mask's own
// bytes: random masks of every density, widths that end a group anywhere,
// bounds that cut groups, and a mask too short for its frame.
TEST(ImageBlendTest, AMasksCoverageBlendsToTheMasksBytes) {
  std::mt19937 random(23);
  // The bounds are not fitted to the width: at width 1 the second set starts to the right of the
  // frame's only pixel, and both ways must still agree.
  const MaskBounds boundsCases[] = {{}, {3, 1, 29, 4}, {0, 2, 9, 3}};
  for (std::int32_t width : {1, 7, 8, 13, 37, 64}) {
    for (double density : {0.03, 0.5, 0.98, 1.0}) {
      for (const MaskBounds& bounds : boundsCases) {
        for (bool shortMask : {false, true}) {
          const std::int32_t height = 5;
          Mask mask(width, height);
          std::bernoulli_distribution set(density);
          for (std::int32_t y = 0; y < 4 * height; ++y) {
            const bool whole = y % 6 == 0;
            for (std::int32_t x = 0; x < 4 * width; ++x)
              if (whole || set(random)) mask.Set(x, y);
          }
          // Drops the last mask row and the final byte of the row before it, so the mask ends
          // partway through the bits of the bottom frame row.
          if (shortMask) mask.bytes.resize(mask.bytes.size() - static_cast<std::size_t>(mask.rowBytes) - 1);
          const std::uint32_t color = random() & 0xFFFFFF;
          const host::FrixRef byMask = NewFrame(width, height);
          const host::FrixRef byCoverage = NewFrame(width, height);
          testing::FillPattern(byMask.get());
          testing::FillPattern(byCoverage.get());
          BlendImageMask(byMask.get(), mask.bytes, mask.rowBytes, width, height, color, bounds);
          // Measuring takes no colour; that comes in with BlendMaskCoverage. The bounds too are
          // given here alone, so the coverage has to carry them into the blend.
          const MaskCoverage coverage = MeasureMaskCoverage(mask.bytes, mask.rowBytes, width, height, bounds);
          BlendMaskCoverage(byCoverage.get(), coverage, width, height, color);
          ASSERT_EQ(testing::Snapshot(byCoverage.get()), testing::Snapshot(byMask.get()))
              << width << " wide, density " << density << ", bounds from " << bounds.left << (shortMask ? ", short" : "");
        }
      }
    }
  }
}

}  // namespace
}  // namespace tallyreel
