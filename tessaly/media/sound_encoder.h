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
  void Write(std::span<const float> samples, std::int64_t length) {
    Append(samples, length);
    End();
  }
  // Part of the track, length samples of it, after what came before; End
  // once the last part is given.
  void Append(std::span<const float> samples, std::int64_t length);
  // The next part starts at sample (others' packets filled the samples between).
  void ContinueAt(std::int64_t sample) { next_ = sample; }
  void End();
  int stream() const { return stream_; }

 private:
  void Open();
  void Drain(AVPacket* packet);

  AudioCodecChoice choice_;
  int sampleRate_;
  int channels_;
  media::CodecContext codec_;
  Muxer& file_;
  int stream_;
  std::int64_t next_ = 0;  // the next sample's time
  bool ended_ = false;
};

}  // namespace tessaly

#endif
