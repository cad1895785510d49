#include "render/image_blend.h"

#include <gtest/gtest.h>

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

  void Set(std::int32_t x, std::int32_t y) {
    bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) + static_cast<std::size_t>(x) / 8] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  // The first count of the 16 bits under frame pixel (x, y), row by row.
  void Cover(std::int32_t x, std::int32_t y, int count) {
    for (int i = 0; i < count; ++i) Set(4 * x + i % 4, 4 * y + i / 4);
  }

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
    EXPECT_NE(after[at + 2], before[at + 2]) << x << ", " << y;
    EXPECT_EQ(after[at + 3], before[at + 3]) << "the fourth byte is never written";
    std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(at), 4, after.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(after, before) << "every other pixel keeps its four bytes";
}

TEST(ImageBlendTest, AFullyCoveredPixelTakesTheColourExactly) {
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
      std::fill_n(pixels, rowBytes * static_cast<std::size_t>(height), std::uint8_t{0x11});
      Mask mask(width, height);
      std::fill(mask.bytes.begin(), mask.bytes.end(), std::uint8_t{0xFF});
      Blend(frame.get(), mask, width, height, 0x00C0FF);
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          ASSERT_EQ(PixelAt(frame.get(), x, y), PixelOf(0x00C0FF, 0x11)) << width << " wide, at " << x << ", " << y;
        }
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
  const std::span<const std::uint8_t> firstRowOnly(mask.bytes.data(), mask.bytes.size() / 2);
  BlendImageMask(frame.get(), firstRowOnly, mask.rowBytes, 8, 2, 0xFFFFFF);
  EXPECT_EQ(PixelAt(frame.get(), 7, 0), PixelOf(0xFFFFFF));
  EXPECT_EQ(PixelAt(frame.get(), 0, 1), PixelOf(0x000000));
}

}  // namespace
}  // namespace tallyreel
