#include "tessaly/media/video_sink.h"

#include "tessaly/media/picture_converter.h"

namespace tessaly {
namespace {

class PictureWork : public FrameSink::Work {
 public:
  PictureWork(FrameSize size, AVPixelFormat format, PixelAspect aspect) : converter_(size, format, aspect) {}
  void Prepare(Frix frame) override { picture = converter_.Convert(frame); }

  media::FramePtr picture;

 private:
  PictureConverter converter_;
};

}  // namespace

std::unique_ptr<FrameSink::Work> VideoSink::NewWork() {
  return std::make_unique<PictureWork>(size_, file_.pixelFormat(), aspect_);
}

void VideoSink::Accept(std::int64_t index, std::int64_t original, Frix, Work& work) {
  auto& picture = static_cast<PictureWork&>(work).picture;
  if (original != index && ReusesRepeats()) {
    file_.RepeatPicture(index, original);
  } else {
    file_.WritePicture(picture.get(), index);
    picture.reset();
  }
}

}  // namespace tessaly
