/*
 * Turns a picture into a key-frame libav packet through the ffv1 encoder, and gives a codec
 * context its configuration record, which needs the context's width and height set first.
 */
#include "tessaly/media/ffv1_picture_encoder.h"

#include <cstring>
#include <stdexcept>

namespace tessaly {
namespace {

ffv1::PlaneView PlaneOf(const AVFrame& picture, int plane) {
  // linesize counts bytes but the view steps in samples: 3840 bytes become 1920.
  return {reinterpret_cast<const std::uint16_t*>(picture.data[plane]),
          picture.linesize[plane] / static_cast<std::ptrdiff_t>(sizeof(std::uint16_t))};
}

}  // namespace

media::PacketPtr Ffv1PictureEncoder::EncodeAlone(const AVFrame* picture) {
  // PlaneOf casts the planes to 16-bit samples, so other formats must stop here.
  if (picture->format != kPixelFormat) throw std::logic_error("the FFV1 encoder takes 10-bit 4:4:4 pictures alone");
  const AVRational aspect = picture->sample_aspect_ratio;
  const std::span<const std::uint8_t> coded = encoder_.Encode(
      {picture->width, picture->height, {PlaneOf(*picture, 0), PlaneOf(*picture, 1), PlaneOf(*picture, 2)}, aspect.num, aspect.den,
       picture->interlaced_frame != 0, picture->top_field_first != 0});
  media::PacketPtr packet(av_packet_alloc());
  if (!packet || av_new_packet(packet.get(), static_cast<int>(coded.size())) < 0)
    throw std::runtime_error("memory ran out: a packet of FFV1");
  std::memcpy(packet->data, coded.data(), coded.size());
  // Set after av_new_packet, which resets the flags.
  packet->flags |= AV_PKT_FLAG_KEY;
  return packet;
}

void SetFfv1Configuration(AVCodecContext& codec) {
  const std::vector<std::uint8_t> record = ffv1::ConfigurationRecord(codec.width, codec.height);
  // Zeroed for the padding libavcodec requires, which extradata_size leaves out.
  auto* extradata = static_cast<std::uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (extradata == nullptr) throw std::runtime_error("memory ran out: the FFV1 configuration");
  std::memcpy(extradata, record.data(), record.size());
  // The old record goes only now, so a failed allocation leaves the context unchanged.
  av_freep(&codec.extradata);
  codec.extradata = extradata;
  codec.extradata_size = static_cast<int>(record.size());
}

}  // namespace tessaly
