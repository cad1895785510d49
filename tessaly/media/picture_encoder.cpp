/*
 * Drives libavcodec's send and receive calls in two ways. A picture coded alone gives its packet
 * at once, which KeepPacket moves or copies out of the encoder's buffer. Pictures fed in order are
 * numbered by a counter, and whatever packets are ready are drained after each send. Flush ends
 * the input, so no Encode may follow it.
 */
#include "tessaly/media/picture_encoder.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaly {
namespace {

// Slack a buffer may have beyond its packet's bytes and still be kept as it is.
constexpr int kKeptSlackBytes = 4096;

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

media::PacketPtr NewPacket() {
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  return packet;
}

}  // namespace

media::PacketPtr KeepPacket(AVPacket& packet) {
  media::PacketPtr kept = NewPacket();
  // A 1,000-byte packet in a 5,000-byte buffer is moved; in a 10,000-byte one it is copied. One
  // without a reference-counted buffer is copied too. Either way the caller's packet ends blank.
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

LibavPictureEncoder::LibavPictureEncoder(media::CodecContext codec) : codec_(std::move(codec)), packet_(NewPacket()) {}

media::PacketPtr LibavPictureEncoder::EncodeAlone(const AVFrame* picture) {
  Check(avcodec_send_frame(codec_.get(), picture), "cannot encode a picture");
  // Here even EAGAIN throws: the picture's own packet must be ready straight after its send.
  Check(avcodec_receive_packet(codec_.get(), packet_.get()), "cannot encode a picture");
  return KeepPacket(*packet_.get());
}

InOrderPictureEncoder::InOrderPictureEncoder(media::CodecContext codec) : codec_(std::move(codec)) {}

void InOrderPictureEncoder::Encode(const AVFrame* picture, const TakePacket& take) {
  // The clone shares the pixels but has its own pts, so the caller's const picture stays
  // unchanged.
  media::FramePtr timed(av_frame_clone(picture));
  if (!timed) throw std::runtime_error("out of memory for a picture");
  timed->pts = next_;
  Check(avcodec_send_frame(codec_.get(), timed.get()), "cannot encode frame " + std::to_string(next_));
  ++next_;
  Receive(take, nullptr);
}

void InOrderPictureEncoder::Flush(const TakePacket& take, const std::atomic<bool>& stop) {
  Check(avcodec_send_frame(codec_.get(), nullptr), "cannot finish the picture");
  Receive(take, &stop);
}

void InOrderPictureEncoder::Receive(const TakePacket& take, const std::atomic<bool>* stop) {
  for (;;) {
    // Looked at before each packet, so a raised stop leaves the rest undelivered; Encode passes
    // nullptr and drains fully.
    if (stop != nullptr && stop->load()) return;
    media::PacketPtr packet = NewPacket();
    const int result = avcodec_receive_packet(codec_.get(), packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, "cannot encode frame " + std::to_string(received_));
    ++received_;
    take(std::move(packet));
  }
}

}  // namespace tessaly
