/*
 * Lays out a one-bit DIB in memory: a 40-byte header, two palette entries, then padded pixel rows.
 * The builder asks the rule for a colour at each top-left based position, then maps it through the
 * chosen palette and row order. The same rule therefore describes one image in differing byte
 * layouts.
 */
#include "tests/platform/gdi/dib_builder.h"

namespace gdi::testing {
namespace {

// Little-endian, as DIB headers are; the four bytes must already exist.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> MakeOneBitDib(std::int32_t width, std::int32_t height, const WhiteRule& white,
                                        Palette palette, RowOrder order) {
  // Rounds up to whole 32-bit units: width 9 takes 4 bytes, width 33 takes 8.
  const std::size_t rowBytes = static_cast<std::size_t>((width + 31) / 32 * 4);
  const std::size_t pixelsAt = 40 + 2 * 4;
  std::vector<std::uint8_t> dib(pixelsAt + rowBytes * static_cast<std::size_t>(height), 0);
  PutU32(dib, 0, 40);
  PutU32(dib, 4, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top-down.
  PutU32(dib, 8, static_cast<std::uint32_t>(order == RowOrder::kBottomUp ? height : -height));
  PutU16(dib, 12, 1);
  PutU16(dib, 14, 1);
  PutU32(dib, 20, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(height)));
  PutU32(dib, 32, 2);
  const std::size_t whiteEntry = palette == Palette::kWhiteFirst ? 40 : 44;
  dib[whiteEntry] = dib[whiteEntry + 1] = dib[whiteEntry + 2] = 0xFF;
  const int whiteIndex = palette == Palette::kWhiteFirst ? 0 : 1;

  for (std::int32_t y = 0; y < height; ++y) {
    // Bottom-up with height 3, picture row 0 is stored as row 2.
    const std::int32_t stored = order == RowOrder::kBottomUp ? height - 1 - y : y;
    std::uint8_t* row = dib.data() + pixelsAt + static_cast<std::size_t>(stored) * rowBytes;
    for (std::int32_t x = 0; x < width; ++x) {
      const int index = white(x, y) ? whiteIndex : 1 - whiteIndex;
      // Index 0 needs no write, as the buffer starts zeroed. With white first, the set bits are
      // therefore the black pixels.
      if (index == 1) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
    }
  }
  return dib;
}

}  // namespace gdi::testing
