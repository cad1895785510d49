// Horizontal bands of a picture, worked on side by side: rows of whole
// 16 x 16 blocks, so that a band's seams fall where a codec's blocks and a
// scaler's row patterns do.
#ifndef TESSALY_MEDIA_PICTURE_BANDS_H
#define TESSALY_MEDIA_PICTURE_BANDS_H

#include <vector>

namespace tessaly {

struct PictureBand {
  int top;
  int height;
};

// A picture of this height in bands, top to bottom: at most eight, each of
// 128 rows or more but for the last, which takes what is left.
std::vector<PictureBand> PictureBands(int height);

}  // namespace tessaly

#endif
