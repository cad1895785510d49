// ProRes pictures coded by libavcodec's encoder in horizontal strips side by
// side and joined into one frame, byte for byte the frame of the picture
// coded whole. That encoder codes a picture on one thread, and zeroes a
// packet buffer of 16 bytes a pixel for it (141 MB at 3840 x 2160), so that
// a bounded memory held few of them; in strips, one picture keeps many
// cores busy in the same bytes.
#ifndef TESSALY_MEDIA_PRORES_PICTURE_ENCODER_H
#define TESSALY_MEDIA_PRORES_PICTURE_ENCODER_H

#include <functional>
#include <vector>

#include "tessaly/media/picture_bands.h"
#include "tessaly/media/picture_encoder.h"
#include "tessaly/media/prores_frame.h"
#include "tessaly/units/units.h"

namespace tessaly {

class ProresPictureEncoder final : public PictureEncoder {
 public:
  // Opens libavcodec's ProRes encoder for pictures of a size, on one thread.
  using Opener = std::function<media::CodecContext(FrameSize size)>;

  // Throws what open throws.
  ProresPictureEncoder(FrameSize size, Opener open);

  media::PacketPtr Encode(const AVFrame* picture) override;

 private:
  struct Strip {
    Strip(PictureBand where, media::CodecContext codec);
    PictureBand band;
    LibavPictureEncoder encoder;
    media::FramePtr rows;  // the picture's rows in the strip, while they are coded
    media::PacketPtr packet;
  };

  static void CodeStrip(const AVFrame& picture, Strip& strip);
  media::PacketPtr EncodeWhole(const AVFrame* picture) const;

  FrameSize size_;
  Opener open_;
  int startQuantiser_;  // the one a picture's first slice is coded from
  std::vector<Strip> strips_;
  std::vector<ProresFrameParts> parts_;
};

}  // namespace tessaly

#endif
