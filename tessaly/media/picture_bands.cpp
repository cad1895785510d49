/*
 * Splits a picture's height into bands of whole 16-row blocks and finds where a band starts in
 * each plane.
 */
#include "tessaly/media/picture_bands.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <stdexcept>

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
  // Rounding up keeps the count within eight: 1080 rows are 68 blocks, 9 to a band, so seven bands
  // of 144 rows and a last of 72.
  const int perBand = std::max(kLeastBandBlocks, (blocks + kMostBands - 1) / kMostBands) * kBlockRows;
  std::vector<PictureBand> bands;
  // The test for top == 0 gives a height of 0 one empty band, not an empty list.
  for (int top = 0; top == 0 || top < height; top += perBand) bands.push_back({top, std::min(perBand, height - top)});
  return bands;
}

void PlanesAtBand(const AVFrame& picture, PictureBand band, std::uint8_t* planes[AV_NUM_DATA_POINTERS]) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (format == nullptr) throw std::logic_error("a picture of no pixel format");
  for (int plane = 0; plane < AV_NUM_DATA_POINTERS; ++plane) {
    // Only planes 1 and 2 hold chroma; any other plane has full rows.
    const int shift = plane == 1 || plane == 2 ? format->log2_chroma_h : 0;
    planes[plane] = picture.data[plane] == nullptr
                        ? nullptr
                        : picture.data[plane] + static_cast<std::ptrdiff_t>(band.top >> shift) * picture.linesize[plane];
  }
}

}  // namespace tessaly
