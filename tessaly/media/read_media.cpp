#include "tessaly/media/read_media.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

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
  // The size is negative when the format is unknown. A 1920x1080 picture takes 3,110,400 bytes in
  // 8-bit 4:2:0, and is put at 16,588,800 without a format.
  const int bytes = av_image_get_buffer_size(static_cast<AVPixelFormat>(picture.format), picture.width, picture.height, 1);
  return bytes > 0 ? bytes : std::int64_t{picture.width} * picture.height * 8;
}

Result<void> FrameFits(const AVCodecParameters& picture) {
  const std::int64_t bytes = FrameBytes(picture);
  // A frame of exactly the limit passes.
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
  // A 3840x2160 frame of 4 bytes a pixel leaves room for 8, so 8 threads; an 8-bit 4:2:0 frame of
  // 1920x1080 leaves room for 86, so 0, which lets libav choose. The result is at least 1 for
  // large frames, since 0 would mean the opposite of a limit.
  const std::int64_t room = kFramesInFlightBytes / std::max<std::int64_t>(1, frameBytes);
  return room >= 32 ? 0 : static_cast<int>(std::max<std::int64_t>(1, room));
}

// The decoder on `threads` threads (0: libav's choice); libav's error code when it will not open.
int OpenOn(CodecContext& context, const AVCodec* codec, const AVStream* stream, int threads) {
  context.reset(avcodec_alloc_context3(codec));
  if (!context) throw std::bad_alloc();
  int error = avcodec_parameters_to_context(context.get(), stream->codecpar);
  context.get()->pkt_timebase = stream->time_base;
  context.get()->thread_count = threads;
  if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    // A stream that grows past the largest frame is refused frame by frame.
    const std::int64_t frameBytes = FrameBytes(*stream->codecpar);
    const std::int64_t pixels = std::int64_t{stream->codecpar->width} * stream->codecpar->height;
    context.get()->max_pixels = kLargestFrameBytes * std::max<std::int64_t>(1, pixels) / std::max<std::int64_t>(1, frameBytes);
  }
  return error >= 0 ? avcodec_open2(context.get(), codec, nullptr) : error;
}

Result<CodecContext> OpenDecoder(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return Failure{std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id)};
  const int threads = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? DecoderThreads(FrameBytes(*stream->codecpar)) : 0;
  CodecContext context;
  int error = OpenOn(context, codec, stream, threads);
  // Threads that cannot be started (memory or the process limit short)
  // leave the decoder to decode on the one thread the check runs on.
  if (error == AVERROR(EAGAIN) && threads != 1) error = OpenOn(context, codec, stream, 1);
  if (error == AVERROR(ENOMEM) || error == AVERROR(EAGAIN))
    throw std::runtime_error(std::string("memory ran out: the ") + codec->name + " decoder cannot be opened (" +
                             AvErrorText(error) + ")");
  if (error < 0) return Failure{std::string("cannot open the ") + codec->name + " decoder: " + AvErrorText(error)};
  return context;
}

double Seconds(std::int64_t timestamp, AVRational base) {
  return timestamp == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(timestamp) * av_q2d(base);
}

// A decoder that could not allocate says that memory ran out; any other
// error is a damaged packet or frame, skipped.
bool Decoded(int result, const char* what) {
  if (result == AVERROR(ENOMEM)) throw std::runtime_error(std::string("memory ran out: decoding ") + what);
  return result >= 0;
}

bool IsAudio(const AVStream* stream) { return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO; }

check::DecodedAudio DescribeSound(const AVStream* stream, int index, double fileStart) {
  check::DecodedAudio audio;
  audio.stream = index;
  audio.codec = avcodec_get_name(stream->codecpar->codec_id);
  audio.sampleRate = stream->codecpar->sample_rate;
  audio.layout = LayoutName(stream->codecpar->ch_layout);
  audio.isDefault = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0;
  audio.origin = stream->start_time != AV_NOPTS_VALUE ? Seconds(stream->start_time, stream->time_base) : fileStart;
  audio.start = audio.origin;
  return audio;
}

// Every sample format and layout to planar floats, channel by channel.
class SoundConverter {
 public:
  // The frame's samples, or nothing for a frame that cannot be converted.
  const std::vector<std::vector<float>>* Convert(const AVFrame& frame) {
    if (!resampler_ || frame.format != format_ || frame.sample_rate != rate_ ||
        av_channel_layout_compare(&frame.ch_layout, &layout_) != 0) {
      resampler_.reset();
      av_channel_layout_uninit(&layout_);
      if (av_channel_layout_copy(&layout_, &frame.ch_layout) < 0) return nullptr;
      format_ = frame.format;
      rate_ = frame.sample_rate;
      SwrContext* context = nullptr;
      // this libswresample takes the layouts as mutable
      if (swr_alloc_set_opts2(&context, &layout_, AV_SAMPLE_FMT_FLTP, frame.sample_rate, &layout_,
                              static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr) < 0)
        return nullptr;
      resampler_.reset(context);
      if (swr_init(context) < 0) {
        resampler_.reset();
        return nullptr;
      }
    }
    const auto count = static_cast<std::size_t>(frame.nb_samples);
    block_.resize(static_cast<std::size_t>(frame.ch_layout.nb_channels));
    std::vector<std::uint8_t*> planes;
    for (auto& channel : block_) {
      channel.resize(count);
      planes.push_back(reinterpret_cast<std::uint8_t*>(channel.data()));
    }
    const int converted = swr_convert(resampler_.get(), planes.data(), frame.nb_samples,
                                      const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (converted < 0) return nullptr;
    for (auto& channel : block_) channel.resize(static_cast<std::size_t>(converted));
    return &block_;
  }
  ~SoundConverter() { av_channel_layout_uninit(&layout_); }

 private:
  Resampler resampler_;
  AVChannelLayout layout_{};
  int format_ = -1;
  int rate_ = 0;
  std::vector<std::vector<float>> block_;
};

struct SoundDecoder {
  CodecContext decoder;
  SoundConverter converter;
};

}  // namespace

// The level is libav's global one and holds for the whole process.
void ShowLibavMessages(bool show) { av_log_set_level(show ? AV_LOG_INFO : AV_LOG_QUIET); }

struct MediaReader::State {
  std::string path;
  std::unique_ptr<MediaInput> input;
  int videoIndex = -1;
  CodecContext video;
  std::map<int, SoundDecoder> sounds;
  ThumbnailScaler scaler;
  bool fresh = true;                 // nothing read since the file was opened
  std::optional<double> lastPicture;  // the last picture handed on, across a read begun again
  check::DecodedVideo* described = nullptr;

  AVFormatContext* format() const { return input->get(); }

  double SoundOrigin(int stream) const {
    const AVStream* sound = format()->streams[stream];
    return sound->start_time != AV_NOPTS_VALUE ? Seconds(sound->start_time, sound->time_base) : described->origin;
  }

  Result<void> OpenVideo() {
    Result<CodecContext> opened = OpenDecoder(format()->streams[videoIndex]);
    if (!opened) return opened.failure();
    video = std::move(*opened);
    return {};
  }

  Result<SoundDecoder*> Sound(int stream) {
    if (auto found = sounds.find(stream); found != sounds.end()) return &found->second;
    Result<CodecContext> opened = OpenDecoder(format()->streams[stream]);
    if (!opened) return opened.failure();
    SoundDecoder& sound = sounds[stream];
    sound.decoder = std::move(*opened);
    return &sound;
  }

  // A seek that fails, or lands later than asked, is made good by reading
  // from the start of the file, opened again.
  void Reopen() {
    // The decoders' pictures go before new ones are made: a frame can be hundreds of megabytes.
    std::vector<int> soundStreams;
    for (const auto& [stream, sound] : sounds) soundStreams.push_back(stream);
    sounds.clear();
    video.reset();
    input.reset();
    Result<MediaInput> opened = OpenMediaInput(path);
    if (!opened) throw std::runtime_error("the file cannot be read again: " + opened.why());
    input = std::make_unique<MediaInput>(std::move(*opened));
    if (Result<void> reopened = OpenVideo(); !reopened) throw std::runtime_error(reopened.why());
    for (const int stream : soundStreams)
      if (Result<SoundDecoder*> sound = Sound(stream); !sound) throw std::runtime_error(sound.why());
    fresh = true;
  }

  // Positions the file a second before `from`, where a decoder can start.
  // The seek goes by the video stream, whatever the read wants: left to
  // choose, libavformat seeks by a stream not discarded, a sound stream
  // after a scan of the sound, and the MXF demuxer then counts the
  // pictures' timestamps from 0 where it lands.
  void SeekBefore(double from) {
    const AVRational base = format()->streams[videoIndex]->time_base;
    const auto target = av_rescale_q(static_cast<std::int64_t>(std::max(0.0, from - 1) * AV_TIME_BASE), AV_TIME_BASE_Q, base);
    if (av_seek_frame(format(), videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0) {
      Reopen();
      return;
    }
    avcodec_flush_buffers(video.get());
    for (auto& [stream, sound] : sounds) avcodec_flush_buffers(sound.decoder.get());
    fresh = false;
  }

  // How far a seek may land past where a read starts.
  double Slack() const { return 0.5 * described->rate.frameDuration / std::max(1, described->rate.timeScale); }

  // False when a seek landed too late for the read: it is begun again from the file's start.
  bool Decode(double from, double until, const PictureSink* take, int audioStream, const SoundSink* sound, bool mayFail) {
    const bool seeked = mayFail && (!fresh || from > described->origin + 1);
    if (seeked) SeekBefore(from);
    fresh = false;
    AVFormatContext* file = format();
    for (unsigned i = 0; i < file->nb_streams; ++i) {
      const bool wanted = (static_cast<int>(i) == videoIndex && take) || (static_cast<int>(i) == audioStream && sound);
      file->streams[i]->discard = wanted ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    SoundDecoder* soundDecoder = nullptr;
    if (sound) {
      Result<SoundDecoder*> opened = Sound(audioStream);
      if (!opened) throw std::runtime_error(opened.why());
      soundDecoder = *opened;
    }
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame) throw std::bad_alloc();
    bool wantVideo = take != nullptr, wantSound = sound != nullptr;
    bool firstPicture = true, firstSound = true;
    AVStream* videoStream = file->streams[videoIndex];
    const auto onPicture = [&](const AVFrame& decoded) {
      const double start = Seconds(decoded.best_effort_timestamp, videoStream->time_base);
      if (seeked && firstPicture && start > from + Slack()) return false;
      firstPicture = false;
      if (start > until) {
        wantVideo = false;
        return true;
      }
      if (start < from - 1e-9 || (lastPicture && start <= *lastPicture)) return true;
      const double frames = (start - described->origin) * described->rate.timeScale / described->rate.frameDuration;
      std::optional<check::Thumbnail> thumbnail = scaler.FromFrame(decoded);
      if (!thumbnail) return true;
      lastPicture = start;
      if (!(*take)({start, std::llround(frames), *thumbnail})) wantVideo = wantSound = false;
      return true;
    };
    const double soundOrigin = sound ? SoundOrigin(audioStream) : 0.0;
    const auto onSound = [&](const AVFrame& decoded) {
      const AVStream* stream = file->streams[audioStream];
      double start = Seconds(decoded.best_effort_timestamp, stream->time_base);
      if (seeked && firstSound && start > std::max(from, soundOrigin) + 1e-3) return false;
      firstSound = false;
      if (start > until) {
        wantSound = false;
        return true;
      }
      const std::vector<std::vector<float>>* block = soundDecoder->converter.Convert(decoded);
      if (block == nullptr || block->empty()) return true;
      const double rate = decoded.sample_rate;
      const auto size = static_cast<std::int64_t>(block->front().size());
      const std::int64_t skip = std::clamp<std::int64_t>(std::llround(std::ceil((from - start) * rate - 1e-6)), 0, size);
      if (skip >= size) return true;
      if (skip == 0) {
        (*sound)(start, *block);
        return true;
      }
      std::vector<std::vector<float>> rest;
      for (const auto& channel : *block) rest.emplace_back(channel.begin() + skip, channel.end());
      start += static_cast<double>(skip) / rate;
      (*sound)(start, rest);
      return true;
    };
    // Hands each frame a decoder gives on; false when a seek landed too late.
    const auto drain = [&](AVCodecContext* decoder, const auto& on, const char* what) {
      for (;;) {
        const int got = avcodec_receive_frame(decoder, frame.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF || !Decoded(got, what)) return true;
        const bool fine = on(*frame.get());
        av_frame_unref(frame.get());
        if (!fine) return false;
      }
    };
    // A damaged packet is skipped; the read ends at the end of the file, on a
    // read error, or once both streams have given enough.
    for (;;) {
      if (!wantVideo && !wantSound) return true;
      const int read = av_read_frame(file, packet.get());
      if (read == AVERROR(ENOMEM)) throw std::runtime_error("memory ran out: reading the file");
      if (read < 0) break;
      bool fine = true;
      if (packet.get()->stream_index == videoIndex && wantVideo) {
        if (Decoded(avcodec_send_packet(video.get(), packet.get()), "the picture")) fine = drain(video.get(), onPicture, "the picture");
      } else if (packet.get()->stream_index == audioStream && wantSound) {
        if (Decoded(avcodec_send_packet(soundDecoder->decoder.get(), packet.get()), "the sound"))
          fine = drain(soundDecoder->decoder.get(), onSound, "the sound");
      }
      av_packet_unref(packet.get());
      if (!fine) return false;
    }
    if (wantVideo && avcodec_send_packet(video.get(), nullptr) >= 0 && !drain(video.get(), onPicture, "the picture")) return false;
    if (wantSound && avcodec_send_packet(soundDecoder->decoder.get(), nullptr) >= 0 &&
        !drain(soundDecoder->decoder.get(), onSound, "the sound"))
      return false;
    // The decoders are drained: the next read starts them afresh.
    avcodec_flush_buffers(video.get());
    if (soundDecoder) avcodec_flush_buffers(soundDecoder->decoder.get());
    return true;
  }

  void Run(double from, double until, const PictureSink* take, int audioStream, const SoundSink* sound) {
    // The picture decoder is opened for each read and let go of after it:
    // its pool of pictures can be the largest thing the check holds.
    if (!video) {
      if (Result<void> opened = OpenVideo(); !opened) throw std::runtime_error(opened.why());
    }
    const auto letGo = [this](CodecContext*) { video.reset(); };
    const std::unique_ptr<CodecContext, decltype(letGo)> afterwards(&video, letGo);
    lastPicture.reset();
    from = std::max(from, described->origin);
    if (Decode(from, until, take, audioStream, sound, true)) return;
    Reopen();
    Decode(from, until, take, audioStream, sound, false);
  }
};

MediaReader::MediaReader(std::unique_ptr<State> state) : state_(std::move(state)) { state_->described = &described_.video; }
MediaReader::MediaReader(MediaReader&& other) noexcept
    : state_(std::move(other.state_)),
      described_(std::move(other.described_)),
      audioStreams_(std::move(other.audioStreams_)),
      end_(other.end_) {
  if (state_) state_->described = &described_.video;
}
MediaReader::~MediaReader() = default;

Result<MediaReader> MediaReader::Open(const std::string& path, const ReadOptions& options) {
  Result<MediaInput> opened = OpenMediaInput(path);
  if (!opened) return opened.failure();
  auto state = std::make_unique<State>();
  state->path = path;
  state->input = std::make_unique<MediaInput>(std::move(*opened));
  AVFormatContext* format = state->format();
  const Result<int> videoChoice = ChooseStream(format, AVMEDIA_TYPE_VIDEO, options.videoStream);
  if (!videoChoice) return videoChoice.failure();
  const Result<int> audioChoice = ChooseStream(format, AVMEDIA_TYPE_AUDIO, options.audioStream);
  if (!audioChoice) return audioChoice.failure();
  state->videoIndex = *videoChoice;
  AVStream* videoStream = format->streams[*videoChoice];
  if (Result<void> video = state->OpenVideo(); !video) return video.failure();
  if (Result<SoundDecoder*> sound = state->Sound(*audioChoice); !sound) return sound.failure();

  const AVRational rate = ExactRate(av_guess_frame_rate(format, videoStream, nullptr));
  if (rate.num <= 0 || rate.den <= 0) return Failure{"the video stream has no frame rate"};
  const double fileStart = format->start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(format->start_time) / AV_TIME_BASE;
  MediaReader reader(std::move(state));
  check::DecodedMedia& media = reader.described_;
  media.video = {.stream = *videoChoice,
                 .codec = avcodec_get_name(videoStream->codecpar->codec_id),
                 .width = videoStream->codecpar->width,
                 .height = videoStream->codecpar->height,
                 .rate = {rate.num, rate.den},
                 .aspect = PixelAspectOf(videoStream->codecpar->sample_aspect_ratio),
                 .timecode = TimecodeTag(format, videoStream),
                 .origin = videoStream->start_time != AV_NOPTS_VALUE ? Seconds(videoStream->start_time, videoStream->time_base)
                                                                     : fileStart,
                 .pictures = {}};
  media.audio = DescribeSound(format->streams[*audioChoice], *audioChoice, fileStart);
  if (media.video.width <= 0 || media.video.height <= 0 || media.audio.sampleRate <= 0)
    return Failure{"the streams do not say their picture size or sample rate"};
  if (Result<void> fits = FrameFits(*videoStream->codecpar); !fits) return fits.failure();
  reader.end_ = format->duration > 0 ? fileStart + static_cast<double>(format->duration) / AV_TIME_BASE
                                     : std::numeric_limits<double>::infinity();
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (IsAudio(format->streams[i]) && !(format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        format->streams[i]->codecpar->sample_rate > 0)
      reader.audioStreams_.push_back(DescribeSound(format->streams[i], static_cast<int>(i), fileStart));
  std::stable_partition(reader.audioStreams_.begin(), reader.audioStreams_.end(),
                        [](const check::DecodedAudio& audio) { return audio.isDefault; });
  return reader;
}

void MediaReader::ScanSound(int stream, double from, double until, const SoundSink& take) {
  state_->Run(from, until, nullptr, stream, &take);
}

void MediaReader::Read(double from, double until, const PictureSink& take, int audioStream, check::DecodedAudio* sound) {
  const SoundSink keep = [sound](double start, const std::vector<std::vector<float>>& block) {
    // A read begun again from the file's start: the sound starts over too.
    if (!sound->channels.empty() && start < sound->start + static_cast<double>(sound->channels[0].size()) / sound->sampleRate - 1e-6)
      sound->channels.clear();
    if (sound->channels.empty()) {
      sound->start = start;
      sound->channels.resize(block.size());
    }
    if (block.size() != sound->channels.size()) return;
    for (std::size_t c = 0; c < block.size(); ++c) sound->channels[c].insert(sound->channels[c].end(), block[c].begin(), block[c].end());
  };
  if (sound) sound->channels.clear();
  state_->Run(from, until, take ? &take : nullptr, audioStream, sound ? &keep : nullptr);
}

}  // namespace tessaly::media
