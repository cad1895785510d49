/*
 * Renders the module's leader through a host session and encodes it with libav into a file whose
 * timing is known, returning where the lead-in ends and where each blip starts. WriteLeaderFile
 * renders the whole sound first and lays it, shifted, into one channel, then opens the encoders
 * and writes the header. PictureSource draws frames one at a time for VideoWriter, AudioWriter
 * slices the finished samples, and the two take turns by time. Encoders must be open before the
 * header and flushed before the trailer. The test fixture supplies the session and a temporary
 * folder.
 */
#include "tests/tessaly/check/leader_file_maker.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/check/count_frames.h"
#include "tessaly/session/frame_buffer.h"
#include "tessaly/media/av_handles.h"

namespace tessaly::testing {
namespace {

using namespace tessaly::media;

void Check(int error, const std::string& what) {
  if (error < 0) throw std::runtime_error(what + ": " + AvErrorText(error));
}

struct Encoder {
  AVStream* stream = nullptr;
  CodecContext codec;
};

Encoder OpenEncoder(AVFormatContext* format, const std::string& name, const auto& configure) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (codec == nullptr) throw std::runtime_error("no encoder " + name);
  Encoder encoder{avformat_new_stream(format, nullptr), CodecContext(avcodec_alloc_context3(codec))};
  if (encoder.stream == nullptr || !encoder.codec) throw std::runtime_error("out of memory");
  AVCodecContext* context = encoder.codec.get();
  configure(context, codec);
  context->thread_count = 2;
  // Containers such as MP4 and Matroska keep the codec's headers once, outside the packets. The
  // flag has the encoder put them in extradata, so it must be set before opening, and the
  // parameters copied after.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(context, codec, nullptr), "open " + name);
  Check(avcodec_parameters_from_context(encoder.stream->codecpar, context), "parameters of " + name);
  encoder.stream->time_base = context->time_base;
  return encoder;
}

// Sends a frame (or the end, with null) and writes every packet that comes out.
void Encode(AVFormatContext* format, Encoder& encoder, const AVFrame* frame) {
  Check(avcodec_send_frame(encoder.codec.get(), frame), "encode");
  PacketPtr packet(av_packet_alloc());
  // Taking packets until none comes leaves room for the next send, which a full encoder would
  // refuse; after the null frame the same loop brings out the delayed packets.
  while (avcodec_receive_packet(encoder.codec.get(), packet.get()) >= 0) {
    // avformat_write_header may replace the time base that OpenEncoder asked for. In Matroska the
    // stream counts milliseconds: frame 90 at 30000/1001, 3.003 s, becomes 3003.
    av_packet_rescale_ts(packet.get(), encoder.codec.get()->time_base, encoder.stream->time_base);
    packet.get()->stream_index = encoder.stream->index;
    Check(av_interleaved_write_frame(format, packet.get()), "write a packet");
  }
}

// Something that is not the leader: moving bars.
void PaintBars(std::vector<std::uint8_t>& bgrx, FrameSize size, std::int64_t index) {
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      std::uint8_t* pixel = &bgrx[(static_cast<std::size_t>(y) * size.width + x) * 4];
      // Seven bars, moved one place every 10 frames. In a picture 320 wide, x = 100 is column 2;
      // at index 25 it shows bar 2 + 2 = 4, whose only set bit makes red 191.
      const int bar = (x * 7 / size.width + static_cast<int>(index / 10)) % 7;
      pixel[0] = static_cast<std::uint8_t>(bar & 1 ? 191 : 16);
      pixel[1] = static_cast<std::uint8_t>(bar & 2 ? 191 : 16);
      pixel[2] = static_cast<std::uint8_t>(bar & 4 ? 191 : 16 + y % 32);
      pixel[3] = 0;
    }
}

// Frame overwrites one pixel buffer, so the pointer it returns holds good only until the next
// call; VideoWriter scales the picture before it asks again.
class PictureSource {
 public:
  PictureSource(HostSession& session, const SettingsBytes& settings, const LeaderFileRecipe& recipe)
      : session_(session), settings_(settings), spec_(recipe), buffer_(NewFrameBuffer(recipe.size, recipe.aspect)),
        bgrx_(static_cast<std::size_t>(recipe.size.width) * recipe.size.height * 4) {
    if (!buffer_) throw std::runtime_error("no frame buffer");
  }

  // Top-down bgrx pixels of clip frame `index`, or of the lead-in.
  const std::uint8_t* Frame(std::int64_t index, bool leadIn) {
    if (leadIn) {
      PaintBars(bgrx_, spec_.size, index);
      return bgrx_.data();
    }
    // Time is given in units of 1/timeScale: frame 90 at 30000/1001 is asked for as 90090 / 30000
    // = 3.003 s, with no rounding.
    const Result<void> drawn = DrawFrame(session_.importer(), static_cast<std::int32_t>(index * spec_.rate.frameDuration),
                                         spec_.rate.timeScale, buffer_.get(), settings_);
    if (!drawn) throw std::runtime_error(drawn.why());
    const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(buffer_.get()));
    const int rowbytes = frixGetRowbytes(buffer_.get());
    const std::size_t row = static_cast<std::size_t>(spec_.size.width) * 4;
    // The frame buffer's rows run bottom up: at height 180, row 0 here is its row 179. Only width
    // x 4 bytes are copied from each, which drops any padding counted in rowbytes and matches the
    // stride VideoWriter passes.
    for (int y = 0; y < spec_.size.height; ++y)
      std::copy_n(pixels + static_cast<std::ptrdiff_t>(spec_.size.height - 1 - y) * rowbytes, row, bgrx_.data() + y * row);
    return bgrx_.data();
  }

 private:
  HostSession& session_;
  SettingsBytes settings_;
  const LeaderFileRecipe& spec_;
  FrameBuffer buffer_;
  std::vector<std::uint8_t> bgrx_;
};

// Each stream writes its next frame while it lags the other, so that the
// file comes out interleaved as a real one is.
class VideoWriter {
 public:
  VideoWriter(AVFormatContext* format, Encoder& encoder, PictureSource& source, const LeaderFileRecipe& recipe,
              std::int64_t leadInFrames, std::int64_t frames)
      : format_(format), encoder_(encoder), source_(source), spec_(recipe), leadInFrames_(leadInFrames), frames_(frames) {
    AVCodecContext* codec = encoder.codec.get();
    scaler_.reset(sws_getContext(recipe.size.width, recipe.size.height, AV_PIX_FMT_BGR0, codec->width, codec->height,
                                 codec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
    frame_.reset(av_frame_alloc());
    if (!scaler_ || !frame_) throw std::runtime_error("no scaler");
    const int* matrix = sws_getCoefficients(recipe.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // The RGB source is full range; the destination's range and matrix must agree with the tags on
    // the codec context, or a reader would decode other colours. 1 << 16 is 1.0 in fixed point, so
    // contrast and saturation stay unchanged.
    sws_setColorspaceDetails(scaler_.get(), matrix, 1, matrix, recipe.fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
    frame_.get()->format = codec->pix_fmt;
    frame_.get()->width = codec->width;
    frame_.get()->height = codec->height;
    frame_.get()->color_range = codec->color_range;
    frame_.get()->colorspace = codec->colorspace;
    Check(av_frame_get_buffer(frame_.get(), 0), "frame buffer");
  }

  // next_ equal to frames_ means the flush is still due; WriteNext steps past it once the encoder
  // is drained.
  bool done() const { return next_ > frames_; }
  double time() const { return static_cast<double>(next_) * spec_.rate.frameDuration / spec_.rate.timeScale; }

  void WriteNext() {
    if (next_ == frames_) {
      Encode(format_, encoder_, nullptr);
      ++next_;
      return;
    }
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own, so that scaling does not overwrite a queued one.
    Check(av_frame_make_writable(frame_.get()), "writable frame");
    const bool leadIn = next_ < leadInFrames_;
    // After the lead-in the leader's own frame numbers start at 0: with 150 lead-in frames, file
    // frame 240 draws clip frame 90.
    const std::uint8_t* planes[1] = {source_.Frame(leadIn ? next_ : next_ - leadInFrames_, leadIn)};
    const int strides[1] = {spec_.size.width * 4};
    sws_scale(scaler_.get(), planes, strides, 0, spec_.size.height, frame_.get()->data, frame_.get()->linesize);
    frame_.get()->pts = next_++;
    Encode(format_, encoder_, frame_.get());
  }

 private:
  AVFormatContext* format_;
  Encoder& encoder_;
  PictureSource& source_;
  const LeaderFileRecipe& spec_;
  std::int64_t leadInFrames_, frames_, next_ = 0;
  Scaler scaler_;
  FramePtr frame_;
};

class AudioWriter {
 public:
  AudioWriter(AVFormatContext* format, Encoder& encoder, const std::vector<std::vector<float>>& channels)
      : format_(format), encoder_(encoder), channels_(channels), frame_(av_frame_alloc()) {
    AVCodecContext* codec = encoder.codec.get();
    // frame_size is 0 for encoders that take any length, PCM among them; those get 1024 samples at
    // a time.
    frameSize_ = codec->frame_size > 0 ? static_cast<std::size_t>(codec->frame_size) : 1024;
    AVChannelLayout planar{};
    av_channel_layout_default(&planar, codec->ch_layout.nb_channels);
    Check(swr_alloc_set_opts2(resampler_.out(), &codec->ch_layout, codec->sample_fmt, codec->sample_rate, &planar,
                              AV_SAMPLE_FMT_FLTP, codec->sample_rate, 0, nullptr),
          "resampler");
    Check(swr_init(resampler_.get()), "resampler");
  }

  bool done() const { return finished_; }
  double time() const { return static_cast<double>(next_) / encoder_.codec.get()->sample_rate; }

  void WriteNext() {
    AVCodecContext* codec = encoder_.codec.get();
    const std::size_t total = channels_[0].size();
    if (next_ >= total) {
      Encode(format_, encoder_, nullptr);
      finished_ = true;
      return;
    }
    const int count = static_cast<int>(std::min(frameSize_, total - next_));
    // Each block gets a new buffer, as the encoder may still hold the old one. Unref also clears
    // the fields, so all are set again.
    av_frame_unref(frame_.get());
    frame_.get()->format = codec->sample_fmt;
    frame_.get()->sample_rate = codec->sample_rate;
    frame_.get()->nb_samples = count;
    Check(av_channel_layout_copy(&frame_.get()->ch_layout, &codec->ch_layout), "layout");
    Check(av_frame_get_buffer(frame_.get(), 0), "audio frame");
    std::vector<const std::uint8_t*> planes;
    for (const auto& channel : channels_) planes.push_back(reinterpret_cast<const std::uint8_t*>(channel.data() + next_));
    Check(swr_convert(resampler_.get(), frame_.get()->data, count, planes.data(), count), "convert");
    frame_.get()->pts = static_cast<std::int64_t>(next_);
    next_ += static_cast<std::size_t>(count);
    Encode(format_, encoder_, frame_.get());
  }

 private:
  AVFormatContext* format_;
  Encoder& encoder_;
  const std::vector<std::vector<float>>& channels_;
  Resampler resampler_;
  FramePtr frame_;
  std::size_t frameSize_ = 1024, next_ = 0;
  bool finished_ = false;
};

}  // namespace

LeaderTruth WriteLeaderFile(HostSession& session, const LeaderFileRecipe& recipe) {
  std::vector<SettingsEdit> edits = recipe.settings;
  edits.push_back({"cueBlipAll", recipe.cueAll ? "1" : "0"});
  const Result<SettingsBytes> made = session.MakeSettings(std::nullopt, edits);
  if (!made) throw std::runtime_error(made.why());
  const SettingsBytes settings = *made;

  const FrameRate rate = recipe.rate;
  LeaderTruth truth;
  // Whole frames, so the leader starts on a frame boundary: 5 s at 30000/1001 is 149.85, rounded
  // to 150 frames or 5.005 s, which is 240240 samples at 48 kHz.
  truth.leadInFrames = std::llround(recipe.leadInSeconds * rate.timeScale / rate.frameDuration);
  // Whole samples for whole frames at the usual rates; rounded otherwise.
  truth.leadInSamples = std::llround(static_cast<double>(truth.leadInFrames) * rate.frameDuration * recipe.sampleRate /
                                     rate.timeScale);
  const ClipInfo clip = session.importer().DescribeClip(rate, static_cast<float>(recipe.sampleRate));
  session.importer().DisposePlan(clip.plan);
  const std::int64_t leaderFrames = recipe.leader ? clip.clipDuration / rate.frameDuration : 0;

  std::vector<float> sound;
  if (recipe.leader) {
    auto samples = RenderClipSamples(session.importer().entry(), session.importer().context(), settings,
                                     {rate.timeScale, rate.frameDuration}, static_cast<float>(recipe.sampleRate));
    if (!samples) throw std::runtime_error(samples.why());
    sound = std::move(*samples);
    for (int second = check::kFirstCountdownSecond; second <= check::kLastCountdownSecond; ++second) {
      // Starts a quarter second early, at sample 132000 for second 3 at 48 kHz, and relies on the
      // blip before having ended by then. With only the 2 cued, earlier seconds run on to the 2's
      // blip, so an entry has meaning only for a second with a blip.
      auto i = static_cast<std::size_t>(second * recipe.sampleRate - recipe.sampleRate / 4);
      while (i < sound.size() && sound[i] == 0.0f) ++i;
      // A tone that starts at phase zero has 0 as its first sample, so the blip starts one before
      // the first nonzero sample: 144145 gives 144144. -1 stands for silence to the end.
      truth.blipOnsets.push_back(i < sound.size() ? static_cast<std::int64_t>(i) - 1 : -1);
    }
  }
  const auto leaderSamples = static_cast<std::int64_t>(
      std::llround(static_cast<double>(leaderFrames) * rate.frameDuration * recipe.sampleRate / rate.timeScale));
  // All channels have the same length, on which AudioWriter relies, and begin as zeros, so those
  // other than leaderChannel stay silent.
  std::vector<std::vector<float>> channels(static_cast<std::size_t>(recipe.channels),
                                           std::vector<float>(static_cast<std::size_t>(truth.leadInSamples + leaderSamples)));
  auto& carrier = channels[static_cast<std::size_t>(recipe.leaderChannel)];
  for (std::int64_t n = 0; n < truth.leadInSamples; ++n)
    carrier[static_cast<std::size_t>(n)] =
        static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(n) / recipe.sampleRate));
  for (std::int64_t n = 0; n < leaderSamples; ++n) {
    // A positive shift is late: with 480, output sample 480 takes the sound's sample 0 and the
    // ones before it stay silent. With -480, output sample 0 takes sample 480. The track's length
    // and the lead-in tone do not change.
    const std::int64_t from = n - recipe.audioShift;
    if (from >= 0 && from < static_cast<std::int64_t>(sound.size()))
      carrier[static_cast<std::size_t>(truth.leadInSamples + n)] = sound[static_cast<std::size_t>(from)];
  }

  OutputFormat format;
  Check(avformat_alloc_output_context2(format.out(), nullptr, nullptr, recipe.path.c_str()), "container of " + recipe.path);
  // Files that do not change from run to run.
  format.get()->flags |= AVFMT_FLAG_BITEXACT;
  std::optional<Encoder> video, audio;
  const FrameSize stored = recipe.scaledTo.value_or(recipe.size);
  if (!recipe.videoEncoder.empty()) {
    video = OpenEncoder(format.get(), recipe.videoEncoder, [&](AVCodecContext* context, const AVCodec* codec) {
      context->width = stored.width;
      context->height = stored.height;
      context->time_base = {rate.frameDuration, rate.timeScale};
      context->framerate = {rate.timeScale, rate.frameDuration};
      context->sample_aspect_ratio = {recipe.aspect.Numerator(), recipe.aspect.Denominator()};
      context->pix_fmt = codec->pix_fmts != nullptr ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
      if (recipe.videoEncoder == "libx264") {
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
      }
      if (recipe.videoEncoder == "ffv1") context->pix_fmt = AV_PIX_FMT_YUV420P;
      if (recipe.videoBitRate > 0) context->bit_rate = recipe.videoBitRate;
      context->color_range = recipe.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
      context->colorspace = recipe.bt709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    });
  }
  if (!recipe.audioEncoder.empty()) {
    audio = OpenEncoder(format.get(), recipe.audioEncoder, [&](AVCodecContext* context, const AVCodec* codec) {
      context->sample_rate = recipe.sampleRate;
      context->time_base = {1, recipe.sampleRate};
      av_channel_layout_default(&context->ch_layout, recipe.channels);
      context->sample_fmt = codec->sample_fmts[0];
      if (recipe.audioEncoder == "aac") context->bit_rate = 192000;
    });
  }
  if (!(format.get()->oformat->flags & AVFMT_NOFILE))
    Check(avio_open(&format.get()->pb, recipe.path.c_str(), AVIO_FLAG_WRITE), "open " + recipe.path);
  Check(avformat_write_header(format.get(), nullptr), "header");
  // The writers keep references to the encoders, the source and the channels, so those are
  // declared earlier and outlive them.
  std::optional<PictureSource> source;
  std::optional<VideoWriter> pictures;
  std::optional<AudioWriter> sounds;
  if (video) {
    source.emplace(session, settings, recipe);
    pictures.emplace(format.get(), *video, *source, recipe, truth.leadInFrames, truth.leadInFrames + leaderFrames);
  }
  if (audio) sounds.emplace(format.get(), *audio, channels);
  for (;;) {
    const bool picturesLeft = pictures && !pictures->done(), soundsLeft = sounds && !sounds->done();
    if (!picturesLeft && !soundsLeft) break;
    // The stream whose next frame starts earlier goes first, pictures on a tie. At 25 fps with
    // 1024-sample blocks at 48 kHz: picture 0, sound at 0 and 0.0213 s, then picture 1 at 0.04 s.
    if (picturesLeft && (!soundsLeft || pictures->time() <= sounds->time()))
      pictures->WriteNext();
    else
      sounds->WriteNext();
  }
  Check(av_write_trailer(format.get()), "trailer");
  return truth;
}

void LeaderFileTest::SetUp() {
  // A failed ASSERT here keeps the test body from running, so tests may use session_ unchecked;
  // TearDown still runs.
  auto opened = HostSession::Open(TALLY_MODULE_PATH, kDefaultCacheBytes);
  ASSERT_TRUE(opened) << opened.why();
  session_ = std::move(*opened);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = std::filesystem::temp_directory_path() /
            ("tally-" + std::string(test->test_suite_name()) + "-" + std::to_string(getpid()));
  // The suite name of a parameterised test holds a slash, as in Containers/RenderedFile, so the
  // path can be two levels deep, which create_directory would not make. The process id keeps test
  // programs that run side by side apart.
  std::filesystem::create_directories(folder_);
}

void LeaderFileTest::TearDown() { std::filesystem::remove_all(folder_); }

}  // namespace tessaly::testing
