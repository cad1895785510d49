#include "tessaly/media/video_sink.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include "tessaly/media/picture_converter.h"

namespace tessaly {
namespace {

// Converted here, encoded in frame order by the file.
class PictureWork : public FrameSink::Work {
 public:
  PictureWork(FrameSize size, AVPixelFormat format, PixelAspect aspect, const ColourTags& tags)
      : converter_(size, format, aspect, tags) {}
  void Prepare(Frix frame) override { picture = converter_.Convert(frame); }

  const AVFrame* picture = nullptr;  // the converter's, until the next Prepare

 private:
  PictureConverter converter_;
};

// Converted and encoded here by whichever converter and encoder are free.
class PacketWork : public FrameSink::Work {
 public:
  explicit PacketWork(PictureCoders& coders) : coders_(coders) {}
  void Prepare(Frix frame) override {
    const auto converter = coders_.converters.Borrow();
    const AVFrame* picture = converter->Convert(frame);
    packet = coders_.encoders.Borrow()->Encode(picture);
  }

  media::PacketPtr packet;

 private:
  PictureCoders& coders_;
};

// Converters beyond the encoders: each holds a picture (8 MB at 1920 x 1080
// for ProRes, 33 MB at 3840 x 2160), and with as many as the encoders a
// quarter of each encoder's time went to waiting while its frame was converted.
constexpr unsigned kConvertersBeyondEncoders = 2;

}  // namespace

PictureCoders::PictureCoders(const VideoFile& file, FrameSize size, PixelAspect aspect)
    : converters(file.pictureEncoders() + kConvertersBeyondEncoders,
                 [&file, size, aspect] {
                   return std::make_unique<PictureConverter>(size, file.pixelFormat(), aspect, file.colourTags());
                 }),
      encoders(file.pictureEncoders(), [&file] { return file.NewPictureEncoder(); }) {}

VideoSink::VideoSink(VideoFile& file, FrameSize size, PixelAspect aspect) : file_(file), size_(size), aspect_(aspect) {
  if (file.pictureEncoders() != 0) coders_.emplace(file, size, aspect);
}

std::uint64_t VideoSink::BytesBesideFrame() const {
  if (coders_) return 0;
  const int bytes = av_image_get_buffer_size(file_.pixelFormat(), size_.width, size_.height, 1);
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

std::unique_ptr<FrameSink::Work> VideoSink::NewWork() {
  if (coders_) return std::make_unique<PacketWork>(*coders_);
  return std::make_unique<PictureWork>(size_, file_.pixelFormat(), aspect_, file_.colourTags());
}

void VideoSink::Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) {
  if (original != index && ReusesRepeats() && coders_ && !file_.KeepsPacketOf(original)) {
    // Its original's packet was let go to bound memory: the same picture is coded again.
    auto& coded = static_cast<PacketWork&>(work);
    coded.Prepare(frame);
    file_.WriteEncoded(index, std::move(coded.packet), original);
  } else if (original != index && ReusesRepeats()) {
    file_.RepeatPicture(index, original);
  } else if (coders_) {
    file_.WriteEncoded(index, std::move(static_cast<PacketWork&>(work).packet));
  } else {
    file_.WritePicture(static_cast<PictureWork&>(work).picture, index);
  }
}

}  // namespace tessaly
