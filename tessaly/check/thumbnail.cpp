/*
 * Shrinks an 8-bit luma plane to a grid of block averages and measures how far apart two such
 * grids are.
 */
#include "tessaly/check/thumbnail.h"

#include <cmath>

namespace tessaly::check {

Thumbnail AverageBlocks(const std::uint8_t* luma, std::ptrdiff_t stride) {
  Thumbnail picture;
  constexpr int n = Thumbnail::kOversample;
  for (int y = 0; y < Thumbnail::kHeight; ++y) {
    for (int x = 0; x < Thumbnail::kWidth; ++x) {
      unsigned sum = 0;
      for (int dy = 0; dy < n; ++dy) {
        // The stride is the distance in bytes between row starts, so padding after a row is
        // skipped.
        const std::uint8_t* row = luma + (y * n + dy) * stride + x * n;
        for (int dx = 0; dx < n; ++dx) sum += row[dx];
      }
      picture.luma[static_cast<std::size_t>(y * Thumbnail::kWidth + x)] = static_cast<float>(sum) / (n * n);
    }
  }
  return picture;
}

double Distance(const Thumbnail& a, const Thumbnail& b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.luma.size(); ++i) {
    const double difference = a.luma[i] - b.luma[i];
    squares += difference * difference;
  }
  // Dividing by the cell count keeps the result on the luma scale: grids that differ by 10
  // everywhere give 10.
  return std::sqrt(squares / Thumbnail::kCells);
}

}  // namespace tessaly::check
