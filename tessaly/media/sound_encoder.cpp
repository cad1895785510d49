#include "tessaly/media/sound_encoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly {
namespace {

// Samples per frame for encoders that take any number.
constexpr int kPcmFrameSamples = 1024;
// AAC's rate for one or two channels, and for each channel of a larger layout.
constexpr std::int64_t kAacBitRate = 192000;
constexpr std::int64_t kAacBitRatePerChannel = 96000;

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

struct SoundLayoutRow {
  int channels;
  std::uint64_t mask;
};

// The layout each channel count is written in, as editors name them.
constexpr SoundLayoutRow kSoundLayouts[] = {
    {1, AV_CH_LAYOUT_MONO},
    {2, AV_CH_LAYOUT_STEREO},
    {6, AV_CH_LAYOUT_5POINT1_BACK},  // "5.1": the surrounds behind, as AAC codes six channels
    {8, AV_CH_LAYOUT_7POINT1},
};

std::uint64_t SoundLayoutMask(int channels) {
  for (const SoundLayoutRow& row : kSoundLayouts)
    if (row.channels == channels) return row.mask;
  throw std::runtime_error("no layout of " + std::to_string(channels) + " channels");
}

}  // namespace

SoundEncoder::SoundEncoder(const AudioCodecChoice& choice, int sampleRate, int channels, Muxer& file)
    : choice_(choice), sampleRate_(sampleRate), channels_(channels), file_(file) {
  Open();
  media::CodecParameters description(avcodec_parameters_alloc());
  if (!description) throw std::runtime_error("out of memory for a stream");
  Check(avcodec_parameters_from_context(description.get(), codec_.get()), "cannot describe the stream");
  stream_ = file.AddStream(*description.get(), codec_->time_base);
}

void SoundEncoder::Open() {
  const AudioCodecChoice& choice = choice_;
  const int sampleRate = sampleRate_;
  const int channels = channels_;
  Muxer& file = file_;
  const AVCodec* encoder = media::FindEncoder(choice.encoder);
  codec_.reset(avcodec_alloc_context3(encoder));
  if (!codec_) throw std::runtime_error("out of memory for an encoder");
  AVCodecContext* codec = codec_.get();
  // No encoder name or version in the stream, so that runs give the same bytes.
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (file.wantsGlobalHeaders()) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  codec->sample_fmt = choice.sampleFormat;
  codec->sample_rate = sampleRate;
  codec->time_base = {1, sampleRate};
  if (choice.bitsPerSample != 0) codec->bits_per_raw_sample = choice.bitsPerSample;
  if (encoder->id == AV_CODEC_ID_AAC) codec->bit_rate = std::max(kAacBitRate, kAacBitRatePerChannel * channels);
  Check(av_channel_layout_from_mask(&codec->ch_layout, SoundLayoutMask(channels)), "cannot describe the sound");
  Check(avcodec_open2(codec, encoder, nullptr),
        std::string("cannot open the ") + choice.encoder + " encoder at " + std::to_string(sampleRate) + " Hz");
  ended_ = false;
}

void SoundEncoder::Append(std::span<const float> samples, std::int64_t length) {
  // A part after another's packets: an encoder of its own, so that the last
  // part's short last frame was its encoder's last.
  if (ended_) Open();
  AVCodecContext* codec = codec_.get();
  // From interleaved floats in the file's own layout: a change of sample
  // format only, never a mix, so that every channel is the track exactly.
  media::Resampler resampler;
  Check(swr_alloc_set_opts2(resampler.out(), &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                            &codec->ch_layout, AV_SAMPLE_FMT_FLT, codec->sample_rate, 0, nullptr),
        "cannot convert the sound");
  Check(swr_init(resampler.get()), "cannot convert the sound");
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  auto drain = [&] { Drain(packet.get()); };
  const auto channels = static_cast<std::size_t>(codec->ch_layout.nb_channels);
  const int frameSamples = codec->frame_size > 0 ? codec->frame_size : kPcmFrameSamples;
  std::vector<float> interleaved;
  const auto total = static_cast<std::size_t>(std::max<std::int64_t>(length, 0));
  for (std::size_t first = 0; first < total; first += static_cast<std::size_t>(frameSamples)) {
    const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frameSamples), total - first));
    media::FramePtr frame(av_frame_alloc());
    if (!frame) throw std::runtime_error("out of memory for sound");
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    frame->nb_samples = count;
    Check(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "cannot describe the sound");
    Check(av_frame_get_buffer(frame.get(), 0), "out of memory for sound");
    interleaved.resize(static_cast<std::size_t>(count) * channels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
      std::fill_n(interleaved.begin() + static_cast<std::ptrdiff_t>(i * channels), channels,
                  first + i < samples.size() ? samples[first + i] : 0.0f);
    const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved.data());
    Check(swr_convert(resampler.get(), frame->data, count, &in, count), "cannot convert the sound");
    frame->pts = next_;
    next_ += count;
    Check(avcodec_send_frame(codec, frame.get()), "cannot encode the sound");
    drain();
  }
}

void SoundEncoder::End() {
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  Check(avcodec_send_frame(codec_.get(), nullptr), "cannot encode the sound");
  Drain(packet.get());
  ended_ = true;
}

void SoundEncoder::Drain(AVPacket* packet) {
  for (;;) {
    const int result = avcodec_receive_packet(codec_.get(), packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, "cannot encode the sound");
    file_.Write(stream_, *packet);
  }
}

}  // namespace tessaly
