// Rendered frames into a video file: converted on the render threads, and
// for a codec that codes every frame alone encoded there too, each distinct
// picture once; written in frame order, a repeat of an intra-only picture
// as a copy of its packet.
#ifndef TESSALY_MEDIA_VIDEO_SINK_H
#define TESSALY_MEDIA_VIDEO_SINK_H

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
  PictureCoders(const VideoFile& file, FrameSize size, PixelAspect aspect);
  LendingPool<PictureConverter> converters;
  LendingPool<PictureEncoder> encoders;
};

class VideoSink : public FrameSink {
 public:
  VideoSink(VideoFile& file, FrameSize size, PixelAspect aspect);

  std::unique_ptr<Work> NewWork() override;
  // A frame converted here for the file's own encoder holds its picture.
  std::uint64_t BytesBesideFrame() const override;
  bool ReusesRepeats() const override { return file_.repeatsAreCopies(); }
  // An encoder that codes a picture's parts side by side wants every core.
  bool SpreadsFrameWork() const override { return coders_.has_value() && file_.spreadsPictures(); }
  void Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) override;

 private:
  VideoFile& file_;
  FrameSize size_;
  PixelAspect aspect_;
  std::optional<PictureCoders> coders_;  // when the render threads encode
};

}  // namespace tessaly

#endif
