#include "render/image_blend.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace tallyreel {
namespace {

// Four mask bytes from at, the first the most significant; past the end of
// the mask they read as 0.
std::uint32_t LoadGroup(std::span<const std::uint8_t> mask, std::size_t at) {
  if (at + 4 <= mask.size()) {
    std::uint32_t group;
    std::memcpy(&group, mask.data() + at, sizeof group);
    return std::endian::native == std::endian::little ? __builtin_bswap32(group) : group;
  }
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t byte = at + i < mask.size() ? mask[at + i] : 0;
    group = group << 8 | byte;
  }
  return group;
}

// Dividing by 255 with rounding, rather than shifting by 8, lets a fully
// covered pixel take the colour exactly and an uncovered share keep its value.
std::uint8_t Mix(std::uint8_t old, std::uint16_t keep, std::uint16_t colourShare) {
  return static_cast<std::uint8_t>((std::uint32_t{old} * keep + colourShare + 127) / 255);
}

// Set bits among the four 4-bit columns at shift of the four rows' groups.
int CoveredBits(const std::uint32_t (&rows)[4], int shift) {
  std::uint32_t nibbles = 0;
  for (std::uint32_t row : rows) nibbles = nibbles << 4 | ((row >> shift) & 0xF);
  return std::popcount(nibbles);
}

}  // namespace

CoverageTable MakeCoverageTable(std::uint32_t color) {
  const std::uint32_t red = color & 0xFF;
  const std::uint32_t green = (color >> 8) & 0xFF;
  const std::uint32_t blue = (color >> 16) & 0xFF;
  CoverageTable table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    const std::uint32_t k = 255 * n / 16;
    table[n] = {static_cast<std::uint16_t>(255 - k), static_cast<std::uint16_t>(k * red),
                static_cast<std::uint16_t>(k * green), static_cast<std::uint16_t>(k * blue)};
  }
  return table;
}

void BlendImageMask(Frix frame, std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                    std::int32_t height, std::uint32_t color) {
  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(frame));
  const std::int32_t rowBytes = frixGetRowbytes(frame);
  if (pixels == nullptr || width <= 0 || height <= 0 || maskRowBytes <= 0 || rowBytes < 4 * std::int64_t{width}) {
    return;
  }
  const CoverageTable table = MakeCoverageTable(color);
  const auto maskRow = static_cast<std::size_t>(maskRowBytes);

  for (std::int32_t y = 0; y < height; ++y) {
    // Frame rows lie bottom-up, mask rows top first.
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(height - 1 - y) * rowBytes;
    const std::size_t maskAt = static_cast<std::size_t>(y) * 4 * maskRow;
    // Each 32-bit group of the four mask rows covers 8 frame pixels.
    for (std::int32_t first = 0; first < width; first += 8) {
      const std::size_t groupAt = maskAt + static_cast<std::size_t>(first) / 2;
      const std::uint32_t rows[4] = {LoadGroup(mask, groupAt), LoadGroup(mask, groupAt + maskRow),
                                     LoadGroup(mask, groupAt + 2 * maskRow), LoadGroup(mask, groupAt + 3 * maskRow)};
      if ((rows[0] | rows[1] | rows[2] | rows[3]) == 0) continue;
      const std::int32_t count = std::min(8, width - first);
      for (std::int32_t i = 0; i < count; ++i) {
        const int covered = CoveredBits(rows, 28 - 4 * i);
        if (covered == 0) continue;
        const Coverage& share = table[static_cast<std::size_t>(covered)];
        std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(first + i) * 4;
        pixel[0] = Mix(pixel[0], share.keep, share.blue);
        pixel[1] = Mix(pixel[1], share.keep, share.green);
        pixel[2] = Mix(pixel[2], share.keep, share.red);
      }
    }
  }
}

}  // namespace tallyreel
