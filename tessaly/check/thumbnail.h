// A picture reduced to a small grid of luma averages: what the leader finder
// compares, whatever the size, codec or colour coding of the original.
#ifndef TESSALY_CHECK_THUMBNAIL_H
#define TESSALY_CHECK_THUMBNAIL_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessaly::check {

struct Thumbnail {
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 36;
  static constexpr int kCells = kWidth * kHeight;
  // Every pixel source is first scaled to this size and averaged down by it.
  static constexpr int kOversample = 4;
  static constexpr int kSourceWidth = kWidth * kOversample;
  static constexpr int kSourceHeight = kHeight * kOversample;

  std::array<float, kCells> luma{};  // 0 to 255, rows top-down
};

// Averages kOversample × kOversample blocks of an 8-bit luma plane of
// kSourceWidth × kSourceHeight pixels, rows top-down.
Thumbnail AverageBlocks(const std::uint8_t* luma, std::ptrdiff_t stride);

// Root mean square of the difference over the cells.
double Distance(const Thumbnail& a, const Thumbnail& b);

}  // namespace tessaly::check

#endif
