/*
 * Encodes one picture into one packet and hands it out without the encoder's oversized buffer.
 * Encode receives into packet_, which is reused, and KeepPacket moves or copies the contents out
 * and leaves packet_ blank for the next call.
 */
#include "tessaly/media/picture_encoder.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaly {
namespace {

// Slack a buffer may have beyond its packet's bytes and still be kept as it is.
constexpr int kKeptSlackBytes = 4096;

void Check(int result, const char* what) { media::CheckAv(result, what); }

}  // namespace

media::PacketPtr KeepPacket(AVPacket& packet) {
  media::PacketPtr kept(av_packet_alloc());
  if (!kept) throw std::runtime_error("out of memory for a packet");
  // A packet without a counted buffer is copied too, as is one whose buffer exceeds its bytes, the
  // padding and the slack.
  if (packet.buf != nullptr &&
      packet.buf->size <= static_cast<std::size_t>(packet.size) + AV_INPUT_BUFFER_PADDING_SIZE + kKeptSlackBytes) {
    av_packet_move_ref(kept.get(), &packet);
    return kept;
  }
  if (av_new_packet(kept.get(), packet.size) < 0) throw std::runtime_error("out of memory for a packet");
  if (packet.size > 0) std::memcpy(kept->data, packet.data, static_cast<std::size_t>(packet.size));
  Check(av_packet_copy_props(kept.get(), &packet), "out of memory for a packet");
  av_packet_unref(&packet);
  return kept;
}

LibavPictureEncoder::LibavPictureEncoder(media::CodecContext codec)
    : codec_(std::move(codec)), packet_(av_packet_alloc()) {
  if (!packet_) throw std::runtime_error("out of memory for an encoder");
}

media::PacketPtr LibavPictureEncoder::Encode(const AVFrame* picture) {
  // One picture in must give its packet at once, so the codec may hold no frames back.
  Check(avcodec_send_frame(codec_.get(), picture), "cannot encode a picture");
  Check(avcodec_receive_packet(codec_.get(), packet_.get()), "cannot encode a picture");
  return KeepPacket(*packet_.get());
}

}  // namespace tessaly
