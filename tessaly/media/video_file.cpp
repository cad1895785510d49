#include "tessaly/media/video_file.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tessaly/media/ffv1_picture_encoder.h"
#include "tessaly/media/picture_converter.h"
#include "tessaly/media/prores_picture_encoder.h"
#include "tessaly/base/memory_probe.h"
#include "tessaly/output/output_names.h"

namespace tessaly {
namespace {

// Samples per frame for encoders that take any number.
constexpr int kPcmFrameSamples = 1024;
// AAC's rate for one or two channels, and for each channel of a larger layout.
constexpr std::int64_t kAacBitRate = 192000;
constexpr std::int64_t kAacBitRatePerChannel = 96000;
constexpr int kIoBufferBytes = 1 << 16;
// libavcodec refuses more frame threads than this.
constexpr unsigned kMostEncoderThreads = 16;

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

// An encoder holds dozens of pictures ahead and behind (x264's lookahead,
// its threads' frames) at a few bytes a pixel each; one that cannot reserve
// as much as that was stopped by memory, whatever error its library gave.
constexpr std::size_t kEncoderBytesPerPixel = 64;

void CheckOpened(int result, std::size_t pixels, const std::string& what) {
  if (result < 0 && (result == AVERROR(ENOMEM) || MemoryIsShort(kEncoderBytesPerPixel * pixels)))
    throw std::runtime_error("memory ran out: " + what);
  Check(result, what);
}

std::size_t PixelsOf(FrameSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// Encoders of single pictures on the render threads, for a codec that codes
// every frame alone and whose zeroed buffers are small enough to hold one of
// per thread (DNx's rate-control table, 33 bytes a pixel, is; libavcodec's
// FFV1 packet buffer, 148 bytes a pixel, was not, and tessaly codes FFV1
// itself). Each encoder holds a zeroed packet buffer for the codec's worst
// case and has a converter with its picture (44 MB at 1920 x 1080, 175 MB
// at 3840 x 2160 for ProRes, in its strips' encoders together): one for
// every two render threads, and one more, keeps them fed (the rest draw and
// convert), or one for every four where a picture's parts are coded side by
// side. Together they hold at most 280 MB, or 48 bytes a pixel of the frame
// where that is more, beside the pictures of two converters more
// (video_sink.cpp): a render stays within 600 MB at 1920 x 1080 (three DNx
// encoders, four ProRes) and within 1 GiB at 3840 x 2160 (one DNx encoder,
// two ProRes: a third was 150 MiB more and no faster).
constexpr int kMostPacketBytesPerPixelOnWorkers = 40;
constexpr unsigned kRenderThreadsPerPictureEncoder = 2;
// One that codes a picture's parts side by side keeps more threads busy: a
// ProRes picture's eight strips.
constexpr unsigned kRenderThreadsPerSpreadingEncoder = 4;
constexpr std::size_t kPictureEncodersLeastBytes = std::size_t{280} << 20;
constexpr std::size_t kPictureEncodersBytesPerPixel = 48;
// The packets kept for repeats, when picture encoders code them. A leader's
// repeats follow their original (a card held, black after the 2), so a few
// recent packets serve nearly all of them, while every distinct picture's
// would be 715 MB of DNxHR at 3840 x 2160.
constexpr std::size_t kKeptPacketsBytes = std::size_t{32} << 20;

unsigned PictureEncodersFor(const VideoCodecChoice& codec, const VideoFileRequest& request) {
  if (!codec.intraOnly || codec.packetBytesPerPixel > kMostPacketBytesPerPixelOnWorkers) return 0;
  const unsigned threads = std::max(request.threads, 1u);
  const std::size_t each = PixelsOf(request.size) * static_cast<std::size_t>(codec.packetBytesPerPixel) +
                           static_cast<std::size_t>(av_image_get_buffer_size(codec.pixelFormat, request.size.width,
                                                                             request.size.height, 1));
  const std::size_t budget = std::max(kPictureEncodersLeastBytes, PixelsOf(request.size) * kPictureEncodersBytesPerPixel);
  const std::size_t fit = budget / std::max<std::size_t>(each, 1);
  const unsigned perEncoder =
      codec.coding == PictureCoding::kWhole ? kRenderThreadsPerPictureEncoder : kRenderThreadsPerSpreadingEncoder;
  const std::size_t fed = threads / perEncoder + 1;
  return static_cast<unsigned>(std::clamp<std::size_t>(std::min(fit, fed), 1, threads));
}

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

const AVCodec* FindEncoder(const char* name) {
  const AVCodec* encoder = avcodec_find_encoder_by_name(name);
  if (encoder == nullptr) throw std::runtime_error(std::string("this FFmpeg has no ") + name + " encoder");
  return encoder;
}

media::CodecContext NewCodec(const AVCodec* encoder, const AVFormatContext* format) {
  media::CodecContext codec(avcodec_alloc_context3(encoder));
  if (!codec) throw std::runtime_error("out of memory for an encoder");
  // No encoder name or version in the stream, so that runs give the same bytes.
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return codec;
}

media::CodecContext DescriptionOf(const AVCodecContext& opened) {
  media::CodecContext description(avcodec_alloc_context3(opened.codec));
  if (!description) throw std::runtime_error("out of memory for an encoder");
  description->time_base = opened.time_base;
  description->framerate = opened.framerate;
  description->pix_fmt = opened.pix_fmt;
  description->width = opened.width;
  description->height = opened.height;
  return description;
}

AVStream* NewStream(AVFormatContext* format, const AVCodecContext* codec) {
  AVStream* stream = avformat_new_stream(format, nullptr);
  if (stream == nullptr) throw std::runtime_error("out of memory for a stream");
  Check(avcodec_parameters_from_context(stream->codecpar, codec), "cannot describe the stream");
  stream->time_base = codec->time_base;
  return stream;
}

int WriteToPartial(void* opaque, std::uint8_t* bytes, int count) {
  auto* file = static_cast<PartialFile*>(opaque);
  if (!files::WriteAll(file->descriptor(), bytes, static_cast<std::size_t>(count))) return AVERROR(errno);
  return count;
}

std::int64_t SeekInPartial(void* opaque, std::int64_t offset, int whence) {
  const int descriptor = static_cast<PartialFile*>(opaque)->descriptor();
  if ((whence & AVSEEK_SIZE) != 0) {
    const std::int64_t here = files::SeekTo(descriptor, 0, SEEK_CUR);
    const std::int64_t size = files::SeekTo(descriptor, 0, SEEK_END);
    if (here < 0 || size < 0 || files::SeekTo(descriptor, here, SEEK_SET) < 0) return AVERROR(errno);
    return size;
  }
  const std::int64_t position = files::SeekTo(descriptor, offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}

}  // namespace

Result<std::unique_ptr<VideoFile>> VideoFile::Create(const VideoFileRequest& request) {
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(request.path));
  if (!container)
    return Failure{request.path + ": a leader file is " + ContainerExtensions() + ", or a folder DIR/ for PNG frames"};
  const std::string codecName = request.codec.value_or(container->videoCodec);
  const std::optional<VideoCodecChoice> codec = VideoCodecNamed(codecName);
  if (!codec) return Failure{"--codec " + codecName + ": tessaly writes " + VideoCodecNames()};
  Result<PartialFile> partial = PartialFile::Create(request.path);
  if (!partial) return partial.failure();
  std::unique_ptr<VideoFile> file(new VideoFile(std::move(*partial), *codec, request));
  try {
    // The target's name, not the partial file's random one, so that nothing in the bytes can follow it.
    Check(avformat_alloc_output_context2(file->format_.out(), nullptr, container->muxer, request.path.c_str()),
          "cannot make a " + std::string(container->muxer) + " file");
    FindEncoder(codec->encoder);
    if (!ContainerTakes(*container, *codec))
      throw std::runtime_error(codecName + " does not go into a " + container->extension + " file");
    // No creation time, no muxer version, no random identifiers.
    file->format_->flags |= AVFMT_FLAG_BITEXACT;
    file->OpenVideo();
    file->OpenAudio(container->audio, request);
    file->OpenFile();
    Check(avformat_write_header(file->format_.get(), nullptr), "cannot start " + request.path);
    file->headerWritten_ = true;
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  return file;
}

VideoFile::~VideoFile() = default;

void VideoFile::OpenFile() {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) throw std::runtime_error("out of memory for " + file_.path());
  io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, &file_, nullptr, &WriteToPartial, &SeekInPartial));
  if (!io_) {
    av_free(buffer);
    throw std::runtime_error("out of memory for " + file_.path());
  }
  format_->pb = io_.get();
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
}

media::CodecContext VideoFile::NewVideoCodec(FrameSize size) const {
  media::CodecContext video = NewCodec(FindEncoder(codec_.encoder), format_.get());
  AVCodecContext* codec = video.get();
  codec->width = size.width;
  codec->height = size.height;
  codec->pix_fmt = codec_.pixelFormat;
  codec->time_base = {request_.rate.frameDuration, request_.rate.timeScale};
  codec->framerate = {request_.rate.timeScale, request_.rate.frameDuration};
  codec->sample_aspect_ratio = RationalOf(request_.aspect);
  codec->color_primaries = colour_.primaries;
  codec->color_trc = colour_.transfer;
  codec->colorspace = colour_.matrix;
  codec->color_range = colour_.range;
  codec->chroma_sample_location = AVCHROMA_LOC_LEFT;
  // Every frame is drawn whole at its own instant; one made to match an
  // interlaced programme is flagged with its field order, for the timeline it joins.
  codec->field_order = WrittenFieldOrder(request_.tags ? request_.tags->fieldOrder : AV_FIELD_UNKNOWN);
  if (codec_.intraOnly) codec->gop_size = 1;
  return video;
}

media::CodecContext VideoFile::OpenVideoEncoder(int threads, FrameSize size) const {
  const AVCodec* encoder = FindEncoder(codec_.encoder);
  media::CodecContext video = NewVideoCodec(size);
  AVCodecContext* codec = video.get();
  codec->thread_count = threads;
  const std::optional<CodecFormat>& format = codecFormat_;
  if (format && format->bitRate != 0) codec->bit_rate = format->bitRate;
  for (const EncoderOptions options : {codec_.options, format ? format->options : EncoderOptions{}})
    for (const auto& [name, value] : options)
      Check(av_opt_set(codec, name, value, AV_OPT_SEARCH_CHILDREN), std::string("cannot set ") + name);
  if (request_.profile)
    Check(av_opt_set(codec, "profile", request_.profile->c_str(), AV_OPT_SEARCH_CHILDREN), "cannot set the profile");
  CheckOpened(avcodec_open2(codec, encoder, nullptr), PixelsOf(size),
              std::string("cannot open the ") + codec_.name + " encoder at " + std::to_string(size.width) + "x" +
                  std::to_string(size.height));
  return video;
}

void VideoFile::OpenVideo() {
  intraOnly_ = codec_.intraOnly;
  pictureEncoders_ = PictureEncodersFor(codec_, request_);
  codecFormat_ = CodecFormatAt(codec_, request_.size, request_.rate);
  // An encoder fed by the picture encoders' packets codes nothing itself.
  const int threads = codecFormat_ && codecFormat_->threads != 0 ? codecFormat_->threads
                      : codec_.fixedThreads != 0     ? codec_.fixedThreads
                      : pictureEncoders_ != 0        ? 1
                                                     : static_cast<int>(std::clamp(request_.threads, 1u, kMostEncoderThreads));
  video_ = codec_.coding == PictureCoding::kOwn ? OwnEncoderDescription() : OpenVideoEncoder(threads, request_.size);
  videoStream_ = NewStream(format_.get(), video_.get());
  videoStream_->avg_frame_rate = video_->framerate;
  videoStream_->sample_aspect_ratio = RationalOf(request_.aspect);
  // A .mov or .mp4 muxer makes it a timecode track, Matroska a tag of the stream.
  Check(av_dict_set(&videoStream_->metadata, "timecode", TimecodeText(request_.timecode).c_str(), 0),
        "cannot set the timecode");
  // With picture encoders doing the coding, the file's own encoder has only
  // described the stream; its buffers for the codec's worst case (DNx's
  // rate-control table: 67 MB at 1920 x 1080) go, and an unopened context
  // keeps the stream's time base and pixel format in its place.
  if (pictureEncoders_ != 0 && codec_.coding != PictureCoding::kOwn) video_ = DescriptionOf(*video_.get());
}

media::CodecContext VideoFile::OwnEncoderDescription() const {
  if (codec_.pixelFormat != Ffv1PictureEncoder::kPixelFormat || pictureEncoders_ == 0)
    throw std::logic_error(std::string("tessaly's own encoder cannot code ") + codec_.name + " here");
  media::CodecContext video = NewVideoCodec(request_.size);
  video->bits_per_raw_sample = ffv1::kBitsPerSample;
  SetFfv1Configuration(*video.get());
  return video;
}

std::unique_ptr<PictureEncoder> VideoFile::NewPictureEncoder() const {
  switch (codec_.coding) {
    case PictureCoding::kOwn: return std::make_unique<Ffv1PictureEncoder>();
    case PictureCoding::kInStrips:
      return std::make_unique<ProresPictureEncoder>(request_.size, [this](FrameSize size) { return OpenVideoEncoder(1, size); });
    case PictureCoding::kWhole: break;
  }
  return std::make_unique<LibavPictureEncoder>(OpenVideoEncoder(1, request_.size));
}

void VideoFile::OpenAudio(const AudioCodecChoice& choice, const VideoFileRequest& request) {
  const AVCodec* encoder = FindEncoder(choice.encoder);
  audio_ = NewCodec(encoder, format_.get());
  AVCodecContext* codec = audio_.get();
  codec->sample_fmt = choice.sampleFormat;
  codec->sample_rate = request.sampleRate;
  codec->time_base = {1, request.sampleRate};
  if (choice.bitsPerSample != 0) codec->bits_per_raw_sample = choice.bitsPerSample;
  if (encoder->id == AV_CODEC_ID_AAC) codec->bit_rate = std::max(kAacBitRate, kAacBitRatePerChannel * request.channels);
  Check(av_channel_layout_from_mask(&codec->ch_layout, SoundLayoutMask(request.channels)), "cannot describe the sound");
  Check(avcodec_open2(codec, encoder, nullptr), std::string("cannot open the ") + choice.encoder + " encoder at " +
                                                    std::to_string(request.sampleRate) + " Hz");
  audioStream_ = NewStream(format_.get(), codec);
}

AVPixelFormat VideoFile::pixelFormat() const { return video_->pix_fmt; }

bool VideoFile::repeatsAreCopies() const { return intraOnly_; }

void VideoFile::WritePacket(AVPacket* packet, AVCodecContext* codec, AVStream* stream) {
  if (packet->duration == 0 && codec == video_.get()) packet->duration = 1;
  av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
  packet->stream_index = stream->index;
  Check(av_interleaved_write_frame(format_.get(), packet), "cannot write " + file_.path());
}

void VideoFile::WriteSound(std::span<const float> samples) {
  AVCodecContext* codec = audio_.get();
  // From interleaved floats in the file's own layout: a change of sample
  // format only, never a mix, so that every channel is the track exactly.
  media::Resampler resampler;
  Check(swr_alloc_set_opts2(resampler.out(), &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                            &codec->ch_layout, AV_SAMPLE_FMT_FLT, codec->sample_rate, 0, nullptr),
        "cannot convert the sound");
  Check(swr_init(resampler.get()), "cannot convert the sound");
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  auto drain = [&] {
    for (;;) {
      const int result = avcodec_receive_packet(codec, packet.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      Check(result, "cannot encode the sound");
      WritePacket(packet.get(), codec, audioStream_);
    }
  };
  const auto channels = static_cast<std::size_t>(codec->ch_layout.nb_channels);
  const int frameSamples = codec->frame_size > 0 ? codec->frame_size : kPcmFrameSamples;
  std::vector<float> interleaved;
  for (std::size_t first = 0; first < samples.size(); first += static_cast<std::size_t>(frameSamples)) {
    const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frameSamples), samples.size() - first));
    media::FramePtr frame(av_frame_alloc());
    if (!frame) throw std::runtime_error("out of memory for sound");
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    frame->nb_samples = count;
    Check(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "cannot describe the sound");
    Check(av_frame_get_buffer(frame.get(), 0), "out of memory for sound");
    interleaved.resize(static_cast<std::size_t>(count) * channels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
      std::fill_n(interleaved.begin() + static_cast<std::ptrdiff_t>(i * channels), channels, samples[first + i]);
    const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved.data());
    Check(swr_convert(resampler.get(), frame->data, count, &in, count), "cannot convert the sound");
    frame->pts = static_cast<std::int64_t>(first);
    Check(avcodec_send_frame(codec, frame.get()), "cannot encode the sound");
    drain();
  }
  Check(avcodec_send_frame(codec, nullptr), "cannot encode the sound");
  drain();
}

void VideoFile::WritePicture(const AVFrame* picture, std::int64_t index) {
  media::FramePtr timed(av_frame_clone(picture));
  if (!timed) throw std::runtime_error("out of memory for a picture");
  timed->pts = index;
  Check(avcodec_send_frame(video_.get(), timed.get()), "cannot encode frame " + std::to_string(index));
  waiting_.push_back({index, index});
  Drain(false);
}

void VideoFile::WriteEncoded(std::int64_t index, media::PacketPtr packet, std::int64_t original) {
  packet->pts = packet->dts = index;
  media::PacketPtr written(av_packet_alloc());
  if (!written) throw std::runtime_error("out of memory for a packet");
  Check(av_packet_ref(written.get(), packet.get()), "cannot write frame " + std::to_string(index));
  keptBytes_ += static_cast<std::size_t>(packet->size);
  // original's packet is not kept here: it is new, or was let go and is coded again.
  originals_.emplace(original, std::move(packet));
  keptOrder_.push_back(original);
  // The file's own encoder hands over its packets in order for repeats
  // waiting behind them, so only the picture encoders' are let go, those
  // kept longest first.
  while (pictureEncoders_ != 0 && keptBytes_ > kKeptPacketsBytes && keptOrder_.size() > 1) {
    const auto oldest = originals_.find(keptOrder_.front());
    keptBytes_ -= static_cast<std::size_t>(oldest->second->size);
    originals_.erase(oldest);
    keptOrder_.pop_front();
  }
  WritePacket(written.get(), video_.get(), videoStream_);
}

void VideoFile::RepeatPicture(std::int64_t index, std::int64_t original) {
  waiting_.push_back({index, original});
  Drain(false);
}

void VideoFile::Drain(bool flushing, const std::atomic<bool>* stop) {
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  while (!waiting_.empty()) {
    if (stop != nullptr && stop->load()) return;
    const auto [index, original] = waiting_.front();
    if (original != index) {
      const auto kept = originals_.find(original);
      if (kept == originals_.end()) throw std::logic_error("frame " + std::to_string(original) + " was never encoded");
      Check(av_packet_ref(packet.get(), kept->second.get()), "cannot repeat frame " + std::to_string(index));
      packet->pts = packet->dts = index;
    } else {
      const int result = avcodec_receive_packet(video_.get(), packet.get());
      if (result == AVERROR(EAGAIN) && !flushing) return;
      Check(result, "cannot encode frame " + std::to_string(index));
      if (intraOnly_) {
        WriteEncoded(index, KeepPacket(*packet.get()));
        waiting_.pop_front();
        continue;
      }
    }
    WritePacket(packet.get(), video_.get(), videoStream_);
    waiting_.pop_front();
  }
}

Result<void> VideoFile::Finish(const std::atomic<bool>& stop) {
  try {
    if (pictureEncoders_ == 0) Check(avcodec_send_frame(video_.get(), nullptr), "cannot finish the picture");
    // An encoder with many frames in hand takes seconds to drain them at large sizes.
    Drain(true, &stop);
    if (stop.load()) return Failure{};
    Check(av_write_trailer(format_.get()), "cannot finish " + file_.path());
    avio_flush(io_.get());
    Check(io_->error, "cannot finish " + file_.path());
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  return file_.Commit();
}

}  // namespace tessaly
