#include "tessaly/media/read_media.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>

#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/media_input.h"
#include "tessaly/media/thumbnail_scaler.h"

namespace tessaly::media {
namespace {

// What the decoder may hold of pictures: a few frames of the largest size
// the check takes, a megapixel frame on every core.
constexpr std::int64_t kLargestFrameBytes = std::int64_t{256} << 20;
constexpr std::int64_t kFramesInFlightBytes = std::int64_t{256} << 20;

// One decoded frame of the stream, in bytes; the widest pixel there is when
// the stream does not say its format.
std::int64_t FrameBytes(const AVCodecParameters& picture) {
  const int bytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(picture.format), picture.width, picture.height, 1);
  return bytes > 0 ? bytes : std::int64_t{picture.width} * picture.height * 8;
}

Result<void> FrameFits(const AVCodecParameters& picture) {
  const std::int64_t bytes = FrameBytes(picture);
  if (bytes <= kLargestFrameBytes) return {};
  const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format));
  return Failure{"the picture, " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                 (format != nullptr ? std::string(" ") + format : std::string()) + ", takes " +
                 std::to_string(bytes >> 20) + " MB a frame, more than the " +
                 std::to_string(kLargestFrameBytes >> 20) + " MB the check decodes"};
}

// Frame threads each hold a picture of their own: as many as the budget
// has room for, and libav's own choice for frames well within it.
int DecoderThreads(std::int64_t frameBytes) {
  const std::int64_t room = kFramesInFlightBytes / std::max<std::int64_t>(1, frameBytes);
  return room >= 32 ? 0 : static_cast<int>(std::max<std::int64_t>(1, room));
}

Result<CodecContext> OpenDecoder(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return Failure{std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id)};
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context) return Failure{"out of memory"};
  int error = avcodec_parameters_to_context(context.get(), stream->codecpar);
  context.get()->pkt_timebase = stream->time_base;
  context.get()->thread_count = 0;
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    const std::int64_t frameBytes = FrameBytes(*stream->codecpar);
    context.get()->thread_count = DecoderThreads(frameBytes);
    // A stream that grows past the largest frame is refused frame by frame.
    const std::int64_t pixels = std::int64_t{stream->codecpar->width} * stream->codecpar->height;
    context.get()->max_pixels = kLargestFrameBytes * std::max<std::int64_t>(1, pixels) / std::max<std::int64_t>(1, frameBytes);
  }
  if (error >= 0) error = avcodec_open2(context.get(), codec, nullptr);
  if (error < 0) return Failure{std::string("cannot open the ") + codec->name + " decoder: " + AvErrorText(error)};
  return context;
}

double Seconds(std::int64_t timestamp, AVRational base) {
  return timestamp == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(timestamp) * av_q2d(base);
}

// Each picture is numbered by its time from the stream's start, so that a
// frame that fails to decode leaves a gap in the numbers, not a shift.
class VideoSink {
 public:
  VideoSink(AVStream* stream, check::DecodedVideo& video) : stream_(stream), video_(video) {
    if (stream->start_time != AV_NOPTS_VALUE) origin_ = Seconds(stream->start_time, stream->time_base);
  }
  // False once past the end of what is wanted.
  bool Take(const AVFrame& frame, double until) {
    const double start = Seconds(frame.best_effort_timestamp, stream_->time_base);
    if (start > until) return false;
    if (!origin_) origin_ = start;
    const double frames = (start - *origin_) * video_.rate.timeScale / video_.rate.frameDuration;
    if (auto thumbnail = scaler_.FromFrame(frame)) video_.pictures.push_back({start, std::llround(frames), *thumbnail});
    return true;
  }

 private:
  AVStream* stream_;
  check::DecodedVideo& video_;
  std::optional<double> origin_;
  ThumbnailScaler scaler_;
};

class AudioSink {
 public:
  AudioSink(AVStream* stream, check::DecodedAudio& audio) : stream_(stream), audio_(audio) {}
  bool Take(const AVFrame& frame, double until) {
    if (audio_.channels.empty()) {
      audio_.start = Seconds(frame.best_effort_timestamp, stream_->time_base);
      audio_.channels.resize(static_cast<std::size_t>(frame.ch_layout.nb_channels));
    }
    const auto total = static_cast<double>(audio_.channels[0].size()) / audio_.sampleRate;
    if (audio_.start + total > until) return false;
    if (!Convert(frame)) return false;
    return true;
  }

 private:
  // Every sample format and layout to planar floats, channel by channel.
  bool Convert(const AVFrame& frame) {
    if (!resampler_) {
      SwrContext* context = nullptr;
      AVChannelLayout layout{};  // this libswresample takes the layouts as mutable
      if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) return false;
      const int made = swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_FLTP, frame.sample_rate, &layout,
                                           static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
      av_channel_layout_uninit(&layout);
      if (made < 0) return false;
      resampler_.reset(context);
      if (swr_init(context) < 0) return false;
    }
    if (frame.ch_layout.nb_channels != static_cast<int>(audio_.channels.size())) return false;
    const std::size_t count = static_cast<std::size_t>(frame.nb_samples);
    std::vector<std::uint8_t*> planes;
    for (auto& channel : audio_.channels) {
      channel.resize(channel.size() + count);
      planes.push_back(reinterpret_cast<std::uint8_t*>(channel.data() + channel.size() - count));
    }
    const int converted = swr_convert(resampler_.get(), planes.data(), frame.nb_samples,
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (converted < 0) return false;
    for (auto& channel : audio_.channels) channel.resize(channel.size() - count + static_cast<std::size_t>(converted));
    return true;
  }

  AVStream* stream_;
  check::DecodedAudio& audio_;
  Resampler resampler_;
};

// Hands each frame the decoder gives to take until it says it has enough.
template <class Sink>
bool Drain(AVCodecContext* decoder, AVFrame* frame, Sink& sink, double until) {
  while (avcodec_receive_frame(decoder, frame) >= 0) {
    const bool more = sink.Take(*frame, until);
    av_frame_unref(frame);
    if (!more) return false;
  }
  return true;
}

}  // namespace

void ShowLibavMessages(bool show) { av_log_set_level(show ? AV_LOG_INFO : AV_LOG_QUIET); }

Result<check::DecodedMedia> ReadMedia(const std::string& path, const ReadOptions& options) {
  Result<InputFormat> opened = OpenMediaInput(path);
  if (!opened) return opened.failure();
  InputFormat format = std::move(*opened);
  check::DecodedMedia media;
  const Result<int> videoChoice = ChooseStream(format.get(), AVMEDIA_TYPE_VIDEO, options.videoStream);
  if (!videoChoice) return videoChoice.failure();
  const Result<int> audioChoice = ChooseStream(format.get(), AVMEDIA_TYPE_AUDIO, options.audioStream);
  if (!audioChoice) return audioChoice.failure();
  const int videoIndex = *videoChoice, audioIndex = *audioChoice;
  AVStream* videoStream = format.get()->streams[videoIndex];
  AVStream* audioStream = format.get()->streams[audioIndex];
  Result<CodecContext> videoOpened = OpenDecoder(videoStream);
  if (!videoOpened) return videoOpened.failure();
  Result<CodecContext> audioOpened = OpenDecoder(audioStream);
  if (!audioOpened) return audioOpened.failure();
  CodecContext videoDecoder = std::move(*videoOpened), audioDecoder = std::move(*audioOpened);

  const AVRational rate = ExactRate(av_guess_frame_rate(format.get(), videoStream, nullptr));
  if (rate.num <= 0 || rate.den <= 0) return Failure{"the video stream has no frame rate"};
  media.video = {.stream = videoIndex,
                 .codec = avcodec_get_name(videoStream->codecpar->codec_id),
                 .width = videoStream->codecpar->width,
                 .height = videoStream->codecpar->height,
                 .rate = {rate.num, rate.den},
                 .aspect = PixelAspectOf(videoStream->codecpar->sample_aspect_ratio),
                 .timecode = TimecodeTag(format.get(), videoStream),
                 .pictures = {}};
  media.audio.stream = audioIndex;
  media.audio.codec = avcodec_get_name(audioStream->codecpar->codec_id);
  media.audio.sampleRate = audioStream->codecpar->sample_rate;
  media.audio.layout = LayoutName(audioStream->codecpar->ch_layout);
  if (media.video.width <= 0 || media.video.height <= 0 || media.audio.sampleRate <= 0)
    return Failure{"the streams do not say their picture size or sample rate"};
  if (Result<void> fits = FrameFits(*videoStream->codecpar); !fits) return fits.failure();

  const double startTime = format.get()->start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(format.get()->start_time) / AV_TIME_BASE;
  const double until = startTime + options.seconds;
  VideoSink video(videoStream, media.video);
  AudioSink audio(audioStream, media.audio);
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return Failure{"out of memory"};
  bool wantVideo = true, wantAudio = true;
  double nextAsk = startTime + 1;
  // A damaged packet is skipped; the read ends at the end of the file, on a
  // read error, or once both streams have given enough.
  while ((wantVideo || wantAudio) && av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet.get()->stream_index == videoIndex && wantVideo) {
      if (avcodec_send_packet(videoDecoder.get(), packet.get()) >= 0)
        wantVideo = Drain(videoDecoder.get(), frame.get(), video, until);
      if (options.enough && !media.video.pictures.empty() && media.video.pictures.back().start >= nextAsk) {
        nextAsk = media.video.pictures.back().start + 1;
        if (options.enough(media)) wantVideo = wantAudio = false;
      }
    } else if (packet.get()->stream_index == audioIndex && wantAudio) {
      if (avcodec_send_packet(audioDecoder.get(), packet.get()) >= 0)
        wantAudio = Drain(audioDecoder.get(), frame.get(), audio, until);
    }
    av_packet_unref(packet.get());
  }
  if (wantVideo && avcodec_send_packet(videoDecoder.get(), nullptr) >= 0) Drain(videoDecoder.get(), frame.get(), video, until);
  if (wantAudio && avcodec_send_packet(audioDecoder.get(), nullptr) >= 0) Drain(audioDecoder.get(), frame.get(), audio, until);
  return media;
}

}  // namespace tessaly::media
