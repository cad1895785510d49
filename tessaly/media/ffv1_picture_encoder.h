// The pictures of a .mkv, coded by tessaly's own FFV1 encoder: libavcodec's
// zeroes a packet buffer of 148 bytes a pixel (1.2 GB at 3840 x 2160) for
// each encoder, ours holds the packet it made.
#ifndef TESSALY_MEDIA_FFV1_PICTURE_ENCODER_H
#define TESSALY_MEDIA_FFV1_PICTURE_ENCODER_H

#include <vector>

#include "tessaly/ffv1/ffv1_encoder.h"
#include "tessaly/media/picture_encoder.h"

namespace tessaly {

class Ffv1PictureEncoder final : public SinglePictureEncoder {
 public:
  // Takes pictures in this pixel format alone.
  static constexpr AVPixelFormat kPixelFormat = AV_PIX_FMT_YUV444P10LE;

  media::PacketPtr EncodeAlone(const AVFrame* picture) override;

 private:
  ffv1::Encoder encoder_;
};

// The codec private data of a stream of these pictures, in libav's padded buffer
// for a codec context to own; throws std::runtime_error when out of memory.
void SetFfv1Configuration(AVCodecContext& codec);

}  // namespace tessaly

#endif
