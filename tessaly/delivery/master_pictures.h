// The pictures of a master's head and tail that the module does not draw:
// bars, the slate, black and the flash frame, each coded once by the
// file's own encoder and written for as many frames as it is shown, and
// the sound track's samples placed by frame.
#ifndef TESSALY_DELIVERY_MASTER_PICTURES_H
#define TESSALY_DELIVERY_MASTER_PICTURES_H

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/media/video_file.h"
#include "tessaly/units/units.h"

namespace tessaly::delivery {

class MasterPictures {
 public:
  // Throws std::runtime_error when the file's codec has no encoder that codes pictures alone.
  MasterPictures(VideoFile& file, FrameSize size, PixelAspect aspect);

  // 32-bit pixels (B, G, R, x in memory), top row first, as the file's picture.
  const AVFrame* Converted(std::span<const std::uint8_t> bgrx);
  // The picture coded, as the file's encoder codes it.
  media::PacketPtr Coded(const AVFrame* picture);
  // The coded picture as frames [first, first + count) of the file.
  void Write(const AVPacket& coded, std::int64_t first, std::int64_t count);

  // A plain picture of one grey level (0 black, 255 white) as 32-bit pixels.
  std::vector<std::uint8_t> Plain(std::uint8_t level) const;

 private:
  VideoFile& file_;
  FrameSize size_;
  PixelAspect aspect_;
  std::unique_ptr<PictureEncoder> encoder_;
  media::Scaler scaler_;
  media::FramePtr picture_;
};

// The sample a frame starts on, at the rate and the sound's sample rate.
std::int64_t SampleOfFrame(std::int64_t frame, FrameRate rate, int sampleRate);

}  // namespace tessaly::delivery

#endif
