// A file's sound stream: libavcodec's encoder of the container's sound
// codec, every channel carrying the one track the leader has.
#ifndef TESSALY_MEDIA_SOUND_ENCODER_H
#define TESSALY_MEDIA_SOUND_ENCODER_H

#include <cstdint>
#include <span>

#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/muxer.h"

namespace tessaly {

class SoundEncoder {
 public:
  // Opens the encoder and adds its stream to the file; throws std::runtime_error.
  SoundEncoder(const AudioCodecChoice& codec, int sampleRate, int channels, Muxer& file);

  // The whole track, one channel of it, coded and written into the file as
  // length samples: cut there, or padded with silence.
  void Write(std::span<const float> samples, std::int64_t length);

 private:
  media::CodecContext codec_;
  Muxer& file_;
  int stream_;
};

}  // namespace tessaly

#endif
