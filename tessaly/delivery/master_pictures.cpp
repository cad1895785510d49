/*
 * Turns 32-bit pixels into coded pictures of a file and repeats them over a run of frames. A
 * picture goes through Converted, then Coded, then Write, so a still is encoded once however long
 * it is shown. The file is held by reference and must outlive this object.
 */
#include "tessaly/delivery/master_pictures.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <stdexcept>

#include "tessaly/media/picture_converter.h"

namespace tessaly::delivery {

MasterPictures::MasterPictures(VideoFile& file, FrameSize size, PixelAspect aspect)
    : file_(file), size_(size), aspect_(aspect) {
  const PictureEncoding& pictures = file.pictures();
  if (pictures.onRenderThreads() == 0)
    throw std::runtime_error("a master's head and tail are coded picture by picture, which this codec does not do");
  encoder_ = pictures.NewEncoder();
  scaler_ = NewFrameScaler(size, pictures.pixelFormat(), pictures.colourTags());
}

const AVFrame* MasterPictures::Converted(std::span<const std::uint8_t> bgrx) {
  // A fresh frame replaces the last one, so the pointer returned by an earlier call is dead from
  // here on.
  picture_.reset(av_frame_alloc());
  if (!picture_) throw std::runtime_error("out of memory for a picture");
  picture_->format = file_.pictures().pixelFormat();
  picture_->width = size_.width;
  picture_->height = size_.height;
  if (av_frame_get_buffer(picture_.get(), 0) < 0) throw std::runtime_error("out of memory for a picture");
  TagPicture(picture_.get(), file_.pictures().colourTags(), RationalOf(aspect_));
  // The span must hold width x height x 4 bytes with no padding between rows; its size is not
  // checked here.
  const std::uint8_t* rows[] = {bgrx.data()};
  const int strides[] = {size_.width * 4};
  sws_scale(scaler_.get(), rows, strides, 0, size_.height, picture_->data, picture_->linesize);
  return picture_.get();
}

media::PacketPtr MasterPictures::Coded(const AVFrame* picture) {
  media::PacketPtr coded;
  encoder_->Encode(picture, [&](media::PacketPtr packet) { coded = std::move(packet); });
  // The packet has to arrive within the Encode call; nothing here drains an encoder that holds
  // pictures back.
  if (!coded) throw std::runtime_error("the encoder gave no picture");
  return coded;
}

void MasterPictures::Write(const AVPacket& coded, std::int64_t first, std::int64_t count) {
  Muxer& muxer = file_.muxer();
  for (std::int64_t frame = first; frame < first + count; ++frame) {
    media::PacketPtr copy(av_packet_alloc());
    // Each copy refers to the same coded data, and just its timing differs.
    if (!copy || av_packet_ref(copy.get(), &coded) < 0) throw std::runtime_error("out of memory for a packet");
    copy->pts = copy->dts = frame;
    copy->duration = 1;
    copy->flags |= AV_PKT_FLAG_KEY;
    muxer.Write(file_.pictureStream(), *copy.get());
  }
}

std::vector<std::uint8_t> MasterPictures::Plain(std::uint8_t level) const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height) * 4, level);
  return pixels;
}

std::int64_t SampleOfFrame(std::int64_t frame, FrameRate rate, int sampleRate) {
  // Rounded from the whole frame number, so errors do not add up: at 30000/1001 and 48000 Hz frame
  // 1 starts at sample 1602 (1601.6) and frame 5 at 8008 exactly.
  return av_rescale(frame, static_cast<std::int64_t>(sampleRate) * rate.frameDuration, rate.timeScale);
}

}  // namespace tessaly::delivery
