// Reduces pictures of any pixel format and size to the check's thumbnails,
// through swscale's area filter so that every source is treated alike.
#ifndef TESSALY_MEDIA_THUMBNAIL_SCALER_H
#define TESSALY_MEDIA_THUMBNAIL_SCALER_H

#include <array>
#include <cstdint>
#include <optional>

#include "tessaly/check/thumbnail.h"
#include "tessaly/media/av_handles.h"

namespace tessaly::media {

class ThumbnailScaler {
 public:
  // A decoded frame, in its own format and range.
  std::optional<check::Thumbnail> FromFrame(const AVFrame& frame);
  // Packed pixels; a negative stride walks rows from the bottom up.
  std::optional<check::Thumbnail> FromPixels(const std::uint8_t* firstRow, int stride, AVPixelFormat format, int width,
                                             int height);

 private:
  // The levels are left as the source codes them: the leader finder fits the
  // file's gain and offset against the module's own.
  std::optional<check::Thumbnail> Scale(const std::uint8_t* const planes[], const int strides[], AVPixelFormat format,
                                        int width, int height);

  Scaler scaler_;
  std::array<std::uint8_t, check::Thumbnail::kSourceWidth * check::Thumbnail::kSourceHeight> luma_{};
};

}  // namespace tessaly::media

#endif
