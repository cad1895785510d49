// ProRes pictures coded by libavcodec's prores_aw in horizontal strips side
// by side and joined into one frame, byte for byte the frame of the picture
// coded whole.
//
// Why strips: prores_aw codes a picture on one thread, and zeroes a packet
// buffer of 16 bytes a pixel for it (141 MB at 3840 x 2160), so that a
// bounded memory holds few of them; prores_ks, the encoder with slice
// threads, costs several times the CPU for the same pictures. Sixteen
// 3840 x 2160 frames of ffmpeg's testsrc2 in 4:2:2 HQ took 8.2 s of CPU
// (2.6 to 3.0 s on the clock) in prores_ks on eight slice threads, 1.2 s in
// prores_aw on one thread (the source's own 0.3 s taken off). In strips,
// one picture keeps many cores busy at prores_aw's cost, in its bytes.
//
// What the join relies on in prores_aw: a frame header and picture header
// that depend on the settings and the size alone; slices coded in raster
// order, a fixed number along each row of macroblocks; each slice's bytes
// fixed by its own macroblocks and the quantiser it starts from, which is
// the one the slice before it ended on, a picture's first slice starting
// from one quantiser whatever the picture. The headers and the quantiser
// at each seam are checked; a picture whose strips differ in any of them
// (another FFmpeg, a busy seam) is coded whole instead, to the same bytes
// at its cost. The tests hold the strips' join against the whole picture's
// frame for the rest.
#ifndef TESSALY_MEDIA_PRORES_PICTURE_ENCODER_H
#define TESSALY_MEDIA_PRORES_PICTURE_ENCODER_H

#include <functional>
#include <memory>
#include <vector>

#include "tessaly/media/coded_strips.h"
#include "tessaly/media/picture_bands.h"
#include "tessaly/media/picture_encoder.h"
#include "tessaly/media/prores_frame.h"
#include "tessaly/units/units.h"

namespace tessaly {

class ProresPictureEncoder final : public SinglePictureEncoder {
 public:
  // Opens libavcodec's ProRes encoder for pictures of a size, on one thread.
  using Opener = std::function<media::CodecContext(FrameSize size)>;

  // The strips' bands at a size: each strip is one encoder's picture.
  static std::vector<PictureBand> StripsOf(FrameSize size);

  // Throws what open throws. The strips coded are looked for in kept, and
  // kept there, when given: it is shared by the encoders of one stream.
  ProresPictureEncoder(FrameSize size, Opener open, std::shared_ptr<CodedStrips> kept = nullptr);

  media::PacketPtr EncodeAlone(const AVFrame* picture) override;

 private:
  struct Strip {
    Strip(PictureBand where, media::CodecContext codec);
    PictureBand band;
    LibavPictureEncoder encoder;
    media::FramePtr rows;  // the picture's rows in the strip, while they are coded
    media::PacketPtr packet;
  };

  void CodeStrip(const AVFrame& picture, std::size_t strip);
  // The strips' frames as one, or empty where they cannot be joined.
  media::PacketPtr Join();
  media::PacketPtr EncodeWhole(const AVFrame* picture) const;

  FrameSize size_;
  Opener open_;
  int startQuantiser_;  // the one a picture's first slice is coded from
  std::vector<Strip> strips_;
  std::shared_ptr<CodedStrips> kept_;
  std::vector<ProresFrameParts> parts_;
};

}  // namespace tessaly

#endif
