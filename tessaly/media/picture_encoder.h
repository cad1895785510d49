// An encoder of single pictures for a codec that codes every frame alone,
// lent to the render threads, so that distinct pictures are encoded side by
// side without libavcodec's frame threads, each of which holds a packet
// buffer for the codec's worst case.
#ifndef TESSALY_MEDIA_PICTURE_ENCODER_H
#define TESSALY_MEDIA_PICTURE_ENCODER_H

#include "tessaly/media/av_handles.h"

namespace tessaly {

class PictureEncoder {
 public:
  virtual ~PictureEncoder() = default;
  // The picture's packet, its timestamps for the caller to set; throws
  // std::runtime_error when the encoder fails.
  virtual media::PacketPtr Encode(const AVFrame* picture) = 0;
};

// libavcodec's encoder of the codec.
class LibavPictureEncoder final : public PictureEncoder {
 public:
  // Takes an opened encoder on one thread.
  explicit LibavPictureEncoder(media::CodecContext codec);

  media::PacketPtr Encode(const AVFrame* picture) override;

 private:
  media::CodecContext codec_;
  media::PacketPtr packet_;  // the encoder's output, before it is kept
};

// The packet in a buffer of its own size, moved out when it is one already:
// encoders that write into a buffer for their worst case would make every
// kept packet tens of megabytes at 3840 x 2160.
media::PacketPtr KeepPacket(AVPacket& packet);

}  // namespace tessaly

#endif
