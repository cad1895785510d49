#include "tessaly/media/picture_bands.h"

#include <algorithm>

namespace tessaly {
namespace {

constexpr int kBlockRows = 16;
// Eight bands keep a core each busy; a band of fewer blocks than this is not
// worth its seam.
constexpr int kMostBands = 8;
constexpr int kLeastBandBlocks = 8;

}  // namespace

std::vector<PictureBand> PictureBands(int height) {
  const int blocks = (height + kBlockRows - 1) / kBlockRows;
  const int perBand = std::max(kLeastBandBlocks, (blocks + kMostBands - 1) / kMostBands) * kBlockRows;
  std::vector<PictureBand> bands;
  for (int top = 0; top == 0 || top < height; top += perBand) bands.push_back({top, std::min(perBand, height - top)});
  return bands;
}

}  // namespace tessaly
