// The one way a file's pictures are coded, whoever codes them: libavcodec's
// encoder a picture at a time (DNx), ProRes in strips, tessaly's own FFV1,
// or an encoder that holds pictures back and takes them in frame order
// (x264's lookahead and frame threads). Each hands its packets over as they
// are ready, for the muxer to write.
#ifndef TESSALY_MEDIA_PICTURE_ENCODER_H
#define TESSALY_MEDIA_PICTURE_ENCODER_H

#include <atomic>
#include <cstdint>
#include <functional>

#include "tessaly/media/av_handles.h"

namespace tessaly {

using TakePacket = std::function<void(media::PacketPtr packet)>;

class PictureEncoder {
 public:
  virtual ~PictureEncoder() = default;
  // Codes a picture and hands over the packets it completes, in decoding
  // order. One that codes every picture alone hands over the picture's own
  // packet at once, untimed: its frame places it, and any thread may code
  // with it while others code with theirs. One that holds pictures back
  // takes every frame in order from frame 0 and times its packets in frames.
  // Throws std::runtime_error when the encoder fails.
  virtual void Encode(const AVFrame* picture, const TakePacket& take) = 0;
  // Hands over the packets it still holds, returning early once stop is raised.
  virtual void Flush(const TakePacket& /*take*/, const std::atomic<bool>& /*stop*/) {}
};

// An encoder that codes every picture alone, to a packet of its own.
class SinglePictureEncoder : public PictureEncoder {
 public:
  void Encode(const AVFrame* picture, const TakePacket& take) final { take(EncodeAlone(picture)); }
  virtual media::PacketPtr EncodeAlone(const AVFrame* picture) = 0;
};

// libavcodec's encoder of a codec that codes every picture alone, on one
// thread, lent to the render threads: distinct pictures are coded side by
// side without libavcodec's frame threads, each of which holds a packet
// buffer for the codec's worst case.
class LibavPictureEncoder final : public SinglePictureEncoder {
 public:
  // Takes an opened encoder on one thread.
  explicit LibavPictureEncoder(media::CodecContext codec);

  media::PacketPtr EncodeAlone(const AVFrame* picture) override;

 private:
  media::CodecContext codec_;
  media::PacketPtr packet_;  // the encoder's output, before it is kept
};

// libavcodec's encoder of a codec that codes pictures from others (x264),
// with threads of its own, fed in frame order.
class InOrderPictureEncoder final : public PictureEncoder {
 public:
  // Takes an opened encoder; its time base is a frame.
  explicit InOrderPictureEncoder(media::CodecContext codec);

  void Encode(const AVFrame* picture, const TakePacket& take) override;
  // An encoder with many frames in hand takes seconds to drain them at large sizes.
  void Flush(const TakePacket& take, const std::atomic<bool>& stop) override;

 private:
  // Returns at once when the encoder wants more pictures (flushing: has no more packets).
  void Receive(const TakePacket& take, const std::atomic<bool>* stop);

  media::CodecContext codec_;
  std::int64_t next_ = 0;      // the frame of the next picture
  std::int64_t received_ = 0;  // packets handed over
};

// The packet in a buffer of its own size, moved out when it is one already:
// encoders that write into a buffer for their worst case would make every
// kept packet tens of megabytes at 3840 x 2160.
media::PacketPtr KeepPacket(AVPacket& packet);

}  // namespace tessaly

#endif
