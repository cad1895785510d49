#include "tessaly/media/video_sink.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <stdexcept>

namespace tessaly {
namespace {

// Converted here, encoded in frame order by the sink.
class PictureWork : public FrameSink::Work {
 public:
  PictureWork(FrameSize size, AVPixelFormat format, PixelAspect aspect, const ColourTags& tags, AVFieldOrder fields)
      : converter_(size, format, aspect, tags, fields) {}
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
    coders_.encoders.Borrow()->Encode(picture, [this](media::PacketPtr coded) { packet = std::move(coded); });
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

PictureCoders::PictureCoders(const PictureEncoding& pictures, FrameSize size, PixelAspect aspect)
    : converters(pictures.onRenderThreads() + kConvertersBeyondEncoders,
                 [&pictures, size, aspect] {
                   return std::make_unique<PictureConverter>(size, pictures.pixelFormat(), aspect, pictures.colourTags(),
                                                             pictures.fieldOrder());
                 }),
      encoders(pictures.onRenderThreads(), [&pictures] { return pictures.NewEncoder(); }) {}

VideoSink::VideoSink(VideoFile& file, FrameSize size, PixelAspect aspect, std::int64_t firstFrame)
    : file_(file), size_(size), aspect_(aspect), first_(firstFrame) {
  if (file.pictures().onRenderThreads() != 0)
    coders_.emplace(file.pictures(), size, aspect);
  else
    inOrder_ = file.pictures().TakeInOrderEncoder();
}

std::uint64_t VideoSink::BytesBesideFrame() const {
  if (coders_) return 0;
  const int bytes = av_image_get_buffer_size(file_.pictures().pixelFormat(), size_.width, size_.height, 1);
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

std::unique_ptr<FrameSink::Work> VideoSink::NewWork() {
  if (coders_) return std::make_unique<PacketWork>(*coders_);
  const PictureEncoding& pictures = file_.pictures();
  return std::make_unique<PictureWork>(size_, pictures.pixelFormat(), aspect_, pictures.colourTags(), pictures.fieldOrder());
}

void VideoSink::Accept(std::int64_t frameIndex, std::int64_t frameOriginal, Frix frame, Work& work) {
  const std::int64_t index = frameIndex + first_;
  const std::int64_t original = frameOriginal + first_;
  Muxer& muxer = file_.muxer();
  const int stream = file_.pictureStream();
  if (!coders_) {
    inOrder_->Encode(static_cast<PictureWork&>(work).picture, [&](media::PacketPtr packet) { muxer.Write(stream, *packet.get()); });
    return;
  }
  if (original != index && muxer.RepeatPicture(stream, index, original)) return;
  auto& coded = static_cast<PacketWork&>(work);
  // A repeat whose original's packet was let go to bound memory: the same picture is coded again.
  if (original != index) coded.Prepare(frame);
  muxer.WritePicture(stream, index, std::move(coded.packet), original);
}

Result<void> VideoSink::Finish(const std::atomic<bool>& stop) {
  if (inOrder_) {
    Muxer& muxer = file_.muxer();
    const int stream = file_.pictureStream();
    try {
      inOrder_->Flush([&](media::PacketPtr packet) { muxer.Write(stream, *packet.get()); }, stop);
    } catch (const std::runtime_error& error) {
      return Failure{error.what()};
    }
  }
  return file_.Finish(stop);
}

}  // namespace tessaly
