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

struct LumaStatistics {
  double mean = 0;
  double deviation = 0;  // standard deviation over the cells
};
LumaStatistics StatisticsOf(const Thumbnail& picture);

// Pearson correlation of the cells: 1 for the same picture under any gain and
// offset of its levels (another range or matrix), 0 when either is flat.
double Correlation(const Thumbnail& a, const Thumbnail& b);

// How a file codes the module's levels: fileLevel = gain × moduleLevel + offset.
struct LevelMap {
  double gain = 1;
  double offset = 0;
};

// Root mean square of (file − mapped reference) over the cells.
double Distance(const Thumbnail& file, const Thumbnail& reference, LevelMap map);

}  // namespace tessaly::check

#endif
