// Horizontal bands of a picture, worked on side by side: rows of whole
// 16 x 16 blocks, so that a band's seams fall where a codec's blocks and a
// scaler's row patterns do.
#ifndef TESSALY_MEDIA_PICTURE_BANDS_H
#define TESSALY_MEDIA_PICTURE_BANDS_H

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

namespace tessaly {

struct PictureBand {
  int top;
  int height;
};

// A picture of this height in bands, top to bottom: at most eight, each of
// 128 rows or more but for the last, which takes what is left.
std::vector<PictureBand> PictureBands(int height);

// Where the band begins in each of the picture's planes (a plane of halved
// rows a half as far down); throws std::logic_error for a picture of no
// pixel format.
void PlanesAtBand(const AVFrame& picture, PictureBand band, std::uint8_t* planes[AV_NUM_DATA_POINTERS]);

}  // namespace tessaly

#endif
