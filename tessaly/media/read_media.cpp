#include "tessaly/media/read_media.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <filesystem>
#include <system_error>

#include "tessaly/media/av_handles.h"
#include "tessaly/media/thumbnail_scaler.h"

namespace tessaly::media {
namespace {

const char* KindName(AVMediaType kind) { return kind == AVMEDIA_TYPE_VIDEO ? "video" : "audio"; }

// A cover picture is a video stream to libav, and not a video to the check.
bool IsKind(const AVStream* stream, AVMediaType kind) {
  return stream->codecpar->codec_type == kind && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// The stream asked for, or the first of its kind, whatever the file flags as
// its default; why not if there is none.
Result<int> ChooseStream(AVFormatContext* format, AVMediaType kind, int wanted) {
  if (wanted >= 0) {
    if (wanted >= static_cast<int>(format->nb_streams) || !IsKind(format->streams[wanted], kind))
      return Failure{"stream " + std::to_string(wanted) + " is not " + (kind == AVMEDIA_TYPE_VIDEO ? "a video" : "an audio") +
                     " stream"};
    return wanted;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (IsKind(format->streams[i], kind)) return static_cast<int>(i);
  return Failure{std::string("no ") + KindName(kind) + " stream"};
}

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

// A stream that names no layout is described by its count alone.
std::string LayoutName(const AVChannelLayout& layout) {
  if (layout.nb_channels == 1) return "mono";
  char name[64] = {};
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_describe(&layout, name, sizeof name) < 0)
    return std::to_string(layout.nb_channels) + " channels";
  return name;
}

// The video's first frame's timecode as the file tags it: on the stream, on
// a timecode track beside it, or on the whole file.
std::string TimecodeTag(const AVFormatContext* format, const AVStream* video) {
  const auto tag = [](const AVDictionary* metadata) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, "timecode", nullptr, 0);
    return entry != nullptr ? std::string(entry->value) : std::string();
  };
  if (std::string own = tag(video->metadata); !own.empty()) return own;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_DATA)
      if (std::string track = tag(format->streams[i]->metadata); !track.empty()) return track;
  return tag(format->metadata);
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

// Containers that keep time in milliseconds give a rate such as 19001/317 for
// 60000/1001. A rate within a few parts in ten thousand of a whole number of
// frames a second, or of one of the 1001 rates, is that rate.
AVRational ExactRate(AVRational guessed) {
  const double fps = av_q2d(guessed);
  const double whole = std::round(fps);
  const double television = std::round(fps * 1.001);
  if (whole >= 1 && std::abs(fps - whole) < whole * 2e-4) return {static_cast<int>(whole), 1};
  if (television >= 1 && std::abs(fps - television * 1000 / 1001) < fps * 2e-4)
    return {static_cast<int>(television) * 1000, 1001};
  return guessed;
}

// Opening a FIFO waits for a writer, and a directory or a device is no media
// file: only a regular file (or a path that names nothing, which libav
// refuses in its own words) is opened.
Result<void> OrdinaryFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  switch (type) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
    case fs::file_type::unknown: return {};
    case fs::file_type::directory: return Failure{"a directory, not a media file"};
    case fs::file_type::fifo: return Failure{"a FIFO, not a media file"};
    default: return Failure{"a device or socket, not a media file"};
  }
}

}  // namespace

void ShowLibavMessages(bool show) { av_log_set_level(show ? AV_LOG_INFO : AV_LOG_QUIET); }

Result<check::DecodedMedia> ReadMedia(const std::string& path, const ReadOptions& options) {
  if (Result<void> ordinary = OrdinaryFile(path); !ordinary) return ordinary.failure();
  InputFormat format;
  if (const int error = avformat_open_input(format.out(), path.c_str(), nullptr, nullptr); error < 0)
    return Failure{"not a media file that can be read (" + AvErrorText(error) + ")"};
  if (const int error = avformat_find_stream_info(format.get(), nullptr); error < 0)
    return Failure{"no streams can be read (" + AvErrorText(error) + ")"};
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
  const AVRational aspect = videoStream->codecpar->sample_aspect_ratio;
  media.video = {.stream = videoIndex,
                 .codec = avcodec_get_name(videoStream->codecpar->codec_id),
                 .width = videoStream->codecpar->width,
                 .height = videoStream->codecpar->height,
                 .rate = {rate.num, rate.den},
                 .aspect = aspect.num > 0 && aspect.den > 0 && aspect.num <= 0xFFFF && aspect.den <= 0xFFFF
                               ? static_cast<std::uint32_t>(aspect.num) << 16 | static_cast<std::uint32_t>(aspect.den)
                               : 0x00010001u,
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
