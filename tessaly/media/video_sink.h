// Rendered frames into a video file: converted on the render threads,
// encoded in frame order; a repeat of an intra-only picture is a copy of its packet.
#ifndef TESSALY_MEDIA_VIDEO_SINK_H
#define TESSALY_MEDIA_VIDEO_SINK_H

#include "tessaly/media/video_file.h"
#include "tessaly/pipeline/render_pipeline.h"

namespace tessaly {

class VideoSink : public FrameSink {
 public:
  VideoSink(VideoFile& file, FrameSize size, PixelAspect aspect) : file_(file), size_(size), aspect_(aspect) {}

  std::unique_ptr<Work> NewWork() override;
  bool ReusesRepeats() const override { return file_.repeatsAreCopies(); }
  void Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) override;

 private:
  VideoFile& file_;
  FrameSize size_;
  PixelAspect aspect_;
};

}  // namespace tessaly

#endif
