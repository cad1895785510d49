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
        const std::uint8_t* row = luma + (y * n + dy) * stride + x * n;
        for (int dx = 0; dx < n; ++dx) sum += row[dx];
      }
      picture.luma[static_cast<std::size_t>(y * Thumbnail::kWidth + x)] = static_cast<float>(sum) / (n * n);
    }
  }
  return picture;
}

LumaStatistics StatisticsOf(const Thumbnail& picture) {
  double sum = 0, squares = 0;
  for (float level : picture.luma) {
    sum += level;
    squares += static_cast<double>(level) * level;
  }
  const double mean = sum / Thumbnail::kCells;
  return {mean, std::sqrt(std::max(0.0, squares / Thumbnail::kCells - mean * mean))};
}

double Correlation(const Thumbnail& a, const Thumbnail& b) {
  const LumaStatistics sa = StatisticsOf(a), sb = StatisticsOf(b);
  if (sa.deviation < 1e-6 || sb.deviation < 1e-6) return 0;
  double products = 0;
  for (std::size_t i = 0; i < a.luma.size(); ++i) products += (a.luma[i] - sa.mean) * (b.luma[i] - sb.mean);
  return products / Thumbnail::kCells / (sa.deviation * sb.deviation);
}

double Distance(const Thumbnail& file, const Thumbnail& reference, LevelMap map) {
  double squares = 0;
  for (std::size_t i = 0; i < file.luma.size(); ++i) {
    const double difference = file.luma[i] - (map.gain * reference.luma[i] + map.offset);
    squares += difference * difference;
  }
  return std::sqrt(squares / Thumbnail::kCells);
}

}  // namespace tessaly::check
