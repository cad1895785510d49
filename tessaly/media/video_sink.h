// Rendered frames into a video file's picture stream: converted on the
// render threads, and where the codec codes every picture alone encoded
// there too, each distinct picture once, a repeat written as a copy of its
// original's packet; otherwise encoded in frame order by the one encoder.
// Every packet goes to the file's muxer in frame order.
#ifndef TESSALY_MEDIA_VIDEO_SINK_H
#define TESSALY_MEDIA_VIDEO_SINK_H

#include <atomic>
#include <memory>
#include <optional>

#include "tessaly/media/video_file.h"
#include "tessaly/media/lending_pool.h"
#include "tessaly/media/picture_converter.h"
#include "tessaly/pipeline/render_pipeline.h"

namespace tessaly {

// What turns a rendered frame into its packet on a render thread: more
// converters than encoders, so that a frame is converted while every
// encoder is busy.
struct PictureCoders {
  PictureCoders(const PictureEncoding& pictures, FrameSize size, PixelAspect aspect);
  LendingPool<PictureConverter> converters;
  LendingPool<PictureEncoder> encoders;
};

class VideoSink : public FrameSink {
 public:
  // The render's frame 0 is the file's frame firstFrame (a leader within a master's head).
  VideoSink(VideoFile& file, FrameSize size, PixelAspect aspect, std::int64_t firstFrame = 0);

  std::unique_ptr<Work> NewWork() override;
  // A frame converted here for the encoder in frame order holds its picture.
  std::uint64_t BytesBesideFrame() const override;
  bool ReusesRepeats() const override { return coders_.has_value(); }
  // An encoder that codes a picture's parts side by side wants every core.
  bool SpreadsFrameWork() const override { return file_.pictures().spreadsPictures(); }
  bool CodesInOrder() const override { return inOrder_ != nullptr; }
  void Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) override;

  // Once every frame is accepted: what the encoder still holds written, and
  // the file finished. A reason left empty when stop was raised meanwhile.
  Result<void> Finish(const std::atomic<bool>& stop);

 private:
  VideoFile& file_;
  FrameSize size_;
  PixelAspect aspect_;
  std::int64_t first_;
  std::optional<PictureCoders> coders_;     // when the render threads encode
  std::unique_ptr<PictureEncoder> inOrder_;  // otherwise
};

}  // namespace tessaly

#endif
