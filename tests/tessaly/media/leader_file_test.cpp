#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/session/host_session.h"
#include "tessaly/media/av_handles.h"
#include "tests/tessaly/check/expected_count.h"
#include "tests/tessaly/peak_kilobytes.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// What an application decoding the file sees.
struct DecodedLeader {
  std::int64_t frames = 0;
  double firstFrameSeconds = -1;
  AVCodecID videoCodec = AV_CODEC_ID_NONE;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVRational aspect{0, 1};
  AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
  std::string timecode;       // the video stream's, as the demuxer gives it
  bool timecodeTrack = false; // a timecode track ('tmcd') carries the same timecode
  double firstSoundSeconds = -1;
  int sampleRate = 0;
  std::string layout;  // "stereo", "5.1", ...
  std::vector<AVChannel> speakers;  // each channel's
  std::vector<std::vector<float>> sound;  // each channel from the file's time 0
};

media::CodecContext OpenDecoder(const AVStream* stream) {
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  media::CodecContext codec(avcodec_alloc_context3(decoder));
  EXPECT_GE(avcodec_parameters_to_context(codec.get(), stream->codecpar), 0);
  codec->pkt_timebase = stream->time_base;
  EXPECT_EQ(avcodec_open2(codec.get(), decoder, nullptr), 0);
  return codec;
}

// Appends a decoded sound frame as float samples, channel by channel, placed by its timestamp.
void TakeSound(const AVFrame* frame, const AVStream* stream, DecodedLeader& leader) {
  media::Resampler resampler;
  AVChannelLayout layout{};
  ASSERT_GE(av_channel_layout_copy(&layout, &frame->ch_layout), 0);
  ASSERT_GE(swr_alloc_set_opts2(resampler.out(), &layout, AV_SAMPLE_FMT_FLTP, frame->sample_rate, &layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
            0);
  av_channel_layout_uninit(&layout);
  ASSERT_GE(swr_init(resampler.get()), 0);
  const double seconds = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
  if (leader.firstSoundSeconds < 0) leader.firstSoundSeconds = seconds;
  const auto first = static_cast<std::size_t>(std::llround(seconds * frame->sample_rate));
  leader.sound.resize(static_cast<std::size_t>(frame->ch_layout.nb_channels));
  std::vector<std::uint8_t*> out;
  for (std::vector<float>& channel : leader.sound) {
    if (channel.size() < first + static_cast<std::size_t>(frame->nb_samples))
      channel.resize(first + static_cast<std::size_t>(frame->nb_samples));
    out.push_back(reinterpret_cast<std::uint8_t*>(channel.data() + first));
  }
  ASSERT_EQ(swr_convert(resampler.get(), out.data(), frame->nb_samples,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples),
            frame->nb_samples);
}

std::string Tag(const AVDictionary* metadata, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
  return entry != nullptr ? entry->value : "";
}

DecodedLeader Decode(const fs::path& path) {
  DecodedLeader leader;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return leader;
  EXPECT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  EXPECT_GE(video, 0);
  EXPECT_GE(audio, 0);
  if (video < 0 || audio < 0) return leader;
  const AVStream* videoStream = format->streams[video];
  const AVStream* audioStream = format->streams[audio];
  leader.videoCodec = videoStream->codecpar->codec_id;
  leader.matrix = videoStream->codecpar->color_space;
  leader.primaries = videoStream->codecpar->color_primaries;
  leader.transfer = videoStream->codecpar->color_trc;
  leader.aspect = av_guess_sample_aspect_ratio(format.get(), format->streams[video], nullptr);
  leader.sampleRate = audioStream->codecpar->sample_rate;
  leader.fieldOrder = videoStream->codecpar->field_order;
  // MXF keeps the timecode on the whole file, the others on the picture.
  leader.timecode = Tag(videoStream->metadata, "timecode");
  if (leader.timecode.empty()) leader.timecode = Tag(format->metadata, "timecode");
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* track = format->streams[i];
    leader.timecodeTrack |= track->codecpar->codec_tag == MKTAG('t', 'm', 'c', 'd') &&
                            Tag(track->metadata, "timecode") == leader.timecode;
  }
  char layout[64] = {};
  av_channel_layout_describe(&audioStream->codecpar->ch_layout, layout, sizeof layout);
  leader.layout = layout;
  for (int i = 0; i < audioStream->codecpar->ch_layout.nb_channels; ++i)
    leader.speakers.push_back(av_channel_layout_channel_from_index(&audioStream->codecpar->ch_layout, static_cast<unsigned>(i)));
  media::CodecContext decoders[2] = {OpenDecoder(videoStream), OpenDecoder(audioStream)};
  media::PacketPtr packet(av_packet_alloc());
  media::FramePtr frame(av_frame_alloc());
  auto receive = [&](int which) {
    AVCodecContext* codec = decoders[which].get();
    while (avcodec_receive_frame(codec, frame.get()) == 0) {
      if (which == 0) {
        if (leader.frames++ == 0)
          leader.firstFrameSeconds = static_cast<double>(frame->best_effort_timestamp) * av_q2d(videoStream->time_base);
      } else {
        TakeSound(frame.get(), audioStream, leader);
      }
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) == 0) {
    const int which = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
    if (which >= 0) {
      EXPECT_EQ(avcodec_send_packet(decoders[which].get(), packet.get()), 0);
      receive(which);
    }
    av_packet_unref(packet.get());
  }
  for (int which : {0, 1}) {
    avcodec_send_packet(decoders[which].get(), nullptr);
    receive(which);
  }
  return leader;
}

std::vector<float> ModuleSound(FrameRate rate) {
  const auto session = HostSession::Open(TALLY_MODULE_PATH, kDefaultCacheBytes);
  EXPECT_TRUE(session) << (session ? "" : session.why());
  if (!session) return {};
  const Result<SettingsBytes> settings = (*session)->MakeSettings();
  EXPECT_TRUE(settings) << (settings ? "" : settings.why());
  if (!settings) return {};
  const Importer& importer = (*session)->importer();
  const auto samples = RenderClipSamples(importer.entry(), importer.context(), *settings, rate, 48000.0f);
  EXPECT_TRUE(samples) << (samples ? "" : samples.why());
  return samples ? *samples : std::vector<float>{};
}

std::ptrdiff_t FirstNonZero(const std::vector<float>& samples) {
  const auto found = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
  return found == samples.end() ? -1 : found - samples.begin();
}

// The lag at which the decoded sound best matches the module's, searched a
// little over one blip either way: 0 when it starts where the module put it.
std::ptrdiff_t BestLag(const std::vector<float>& decoded, const std::vector<float>& module, std::ptrdiff_t onset) {
  constexpr std::ptrdiff_t kSearch = 3000, kWindow = 2400;
  std::ptrdiff_t best = 0;
  double bestScore = -1;
  for (std::ptrdiff_t lag = -kSearch; lag <= kSearch; ++lag) {
    double score = 0;
    for (std::ptrdiff_t i = onset; i < onset + kWindow; ++i) {
      const std::ptrdiff_t j = i + lag;
      if (j >= 0 && j < static_cast<std::ptrdiff_t>(decoded.size()))
        score += static_cast<double>(module[static_cast<std::size_t>(i)]) * decoded[static_cast<std::size_t>(j)];
    }
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return best;
}

// DNx codes nothing smaller than 256 x 120.
constexpr const char* kLeastMxfSize = "--size 256x144";

// Each channel carries the module's sound, its blip on the sample the module
// put it. AAC codes a low-frequency channel only below a few hundred hertz, so
// in a lossy file the 1 kHz blip is on every channel but that one.
void ExpectInSyncOnEveryChannel(const DecodedLeader& leader, const std::vector<float>& module, std::ptrdiff_t onset,
                                bool lossless) {
  ASSERT_FALSE(leader.sound.empty());
  ASSERT_EQ(leader.speakers.size(), leader.sound.size());
  for (std::size_t channel = 0; channel < leader.sound.size(); ++channel) {
    SCOPED_TRACE("channel " + std::to_string(channel + 1));
    if (!lossless && leader.speakers[channel] == AV_CHAN_LOW_FREQUENCY) continue;
    const std::vector<float>& sound = leader.sound[channel];
    ASSERT_GT(sound.size(), static_cast<std::size_t>(onset + 2400));
    if (lossless) {
      EXPECT_NEAR(static_cast<double>(FirstNonZero(sound)), static_cast<double>(onset), 1.0);
    } else {
      // A lossy coder smears a little noise ahead of the blip; where it best matches is what counts.
      EXPECT_NEAR(static_cast<double>(BestLag(sound, module, onset)), 0.0, 1.0);
    }
  }
}

class LeaderFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = fs::temp_directory_path() / ("tessaly_leader_" + std::to_string(getpid())); fs::create_directories(folder_); }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static fs::path Render(const std::string& name, const std::string& options = "") {
    const fs::path out = folder_ / name;
    const std::string command = std::string(TESSALY_PATH) + " render --module " + TALLY_MODULE_PATH +
                                " --size 192x108 --out " + out.string() + " " + options + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
  }

  static fs::path folder_;
};
fs::path LeaderFile::folder_;

TEST_F(LeaderFile, SoundAndPictureStartTogetherInEveryContainer) {
  constexpr FrameRate kRate{30000, 1001};
  const std::vector<float> module = ModuleSound(kRate);
  const std::ptrdiff_t onset = FirstNonZero(module);
  // The blip on the 2, whose first sample is exactly 0.
  ASSERT_EQ(onset, testing::ExpectedBlipSample(9, kRate, 48000) + 1);
  struct Case {
    const char* name;
    AVCodecID codec;
    bool lossless;
    const char* options;
  };
  for (const Case& c : {Case{"sync.mov", AV_CODEC_ID_PRORES, true, ""}, Case{"sync.mp4", AV_CODEC_ID_H264, false, ""},
                        Case{"sync.mkv", AV_CODEC_ID_FFV1, true, ""},
                        Case{"sync.mxf", AV_CODEC_ID_DNXHD, true, kLeastMxfSize},
                        Case{"dnxhr.mov", AV_CODEC_ID_DNXHD, true, "--size 256x144 --codec dnxhr"}}) {
    SCOPED_TRACE(c.name);
    const DecodedLeader leader = Decode(Render(c.name, c.options));
    EXPECT_EQ(leader.videoCodec, c.codec);
    EXPECT_EQ(leader.frames, 330);
    EXPECT_DOUBLE_EQ(leader.firstFrameSeconds, 0.0);
    EXPECT_DOUBLE_EQ(leader.firstSoundSeconds, 0.0);
    EXPECT_EQ(leader.sampleRate, 48000);
    // MXF carries a track for each channel (the first read here), which its
    // muxer labels by count; QuickTime's writes no field atom beside DNx's own.
    const std::string_view name = c.name;
    EXPECT_EQ(leader.layout, name.ends_with(".mxf") ? "1 channels" : "stereo");
    EXPECT_EQ(leader.sound.size(), name.ends_with(".mxf") ? 1u : 2u);
    EXPECT_EQ(leader.fieldOrder, name == "dnxhr.mov" ? AV_FIELD_UNKNOWN : AV_FIELD_PROGRESSIVE);
    EXPECT_EQ(leader.timecode, "00:59:49:00");
    EXPECT_EQ(leader.matrix, AVCOL_SPC_BT709);
    EXPECT_EQ(leader.primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(leader.transfer, AVCOL_TRC_BT709);
    ExpectInSyncOnEveryChannel(leader, module, onset, c.lossless);
  }
}

// What a deliverable asks for, as each container carries it: the timecode
// on the picture (and a timecode track in .mov and .mp4), the channel
// layout with the leader in sync on every channel, progressive pictures.
TEST_F(LeaderFile, CarriesTheTimecodeAndChannelsAskedForInEveryContainer) {
  struct Case {
    const char* name;
    const char* options;
    FrameRate rate;
    const char* timecode;
    const char* layout;
    bool lossless;
    bool timecodeTrack;
  };
  const Case cases[] = {
      {"mono.mov",    "--channels mono --timecode '00:59:49;00'", {30000, 1001}, "00:59:49;00", "mono",   true,  true},
      {"five.mov",    "--channels 5.1 --rate 25",              {25, 1},       "00:59:49:00", "5.1",    true,  true},
      {"seven.mov",   "--channels 7.1 --rate 59.94 --timecode '00:59:49;00'", {60000, 1001}, "00:59:49;00", "7.1", true, true},
      {"five.mp4",    "--channels 5.1 --rate 23.976",          {24000, 1001}, "00:59:49:00", "5.1",    false, true},
      {"seven.mp4",   "--channels 7.1 --timecode 10:00:00:00", {30000, 1001}, "10:00:00:00", "7.1",    false, true},
      {"mono.mkv",    "--channels mono --rate 24",             {24, 1},       "00:59:49:00", "mono",   true,  false},
      {"five.mkv",    "--channels 5.1 --rate 50 --timecode 23:59:59:00", {50, 1}, "23:59:59:00", "5.1", true, false},
      {"seven.mkv",   "--channels 7.1 --rate 119.88",          {120000, 1001}, "00:59:49:001", "7.1",  true,  false},
      // MXF carries a track for each channel, labelled by count (its first read here).
      {"five.mxf",    "--channels 5.1 --size 256x144 --rate 29.97 --timecode '00:59:49;00'", {30000, 1001}, "00:59:49;00", "1 channels", true, false},
      {"mono.mxf",    "--channels mono --size 256x144 --rate 25 --timecode 09:59:49:00", {25, 1}, "09:59:49:00", "1 channels", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> module = ModuleSound(c.rate);
    const DecodedLeader leader = Decode(Render(c.name, c.options));
    EXPECT_EQ(leader.timecode, c.timecode);
    EXPECT_EQ(leader.timecodeTrack, c.timecodeTrack);
    EXPECT_EQ(leader.layout, c.layout);
    EXPECT_EQ(leader.fieldOrder, AV_FIELD_PROGRESSIVE);
    EXPECT_EQ(leader.frames, testing::ExpectedFirstFrame(11, c.rate));  // the frames of the 11 s
    ExpectInSyncOnEveryChannel(leader, module, FirstNonZero(module), c.lossless);
  }
}

// The host lowers the module's sound by --pop-level (or a --line-up's level;
// -20 dB unless told): every sample of every channel, read back from the
// 24-bit files, is the module's times the gain, and at 0 dB the module's own.
TEST_F(LeaderFile, LowersThePopByTheLevelAskedFor) {
  constexpr FrameRate kRate{30000, 1001};
  const std::vector<float> module = ModuleSound(kRate);
  ASSERT_FALSE(module.empty());
  const float modulePeak = *std::max_element(module.begin(), module.end());
  struct Case {
    const char* name;
    const char* options;
    double decibels;
  };
  const Case cases[] = {
      {"level0.mov",  "--pop-level 0",    0},
      {"level20.mov", "--pop-level -20",  -20},
      {"level20.mkv", "--pop-level -20",  -20},
      {"level65.mkv", "--pop-level -6.5", -6.5},
      {"default.mov", "",                 -20},
      {"ebu.mkv",     "--line-up ebu",    -18},
      {"us.mov",      "--line-up us",     -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedLeader leader = Decode(Render(c.name, std::string("--channels 5.1 ") + c.options));
    ASSERT_EQ(leader.sound.size(), 6u);
    const double gain = std::pow(10.0, c.decibels / 20);
    for (const std::vector<float>& channel : leader.sound) {
      ASSERT_GE(channel.size(), module.size());
      double worst = 0, peak = 0;
      for (std::size_t i = 0; i < module.size(); ++i) {
        worst = std::max(worst, std::abs(channel[i] - module[i] * gain));
        peak = std::max(peak, static_cast<double>(channel[i]));
      }
      EXPECT_LE(worst, 1.0 / (1 << 23)) << "beyond 24-bit rounding";
      EXPECT_NEAR(20 * std::log10(peak / modulePeak), c.decibels, 0.001);
    }
  }
}

// A named size of a broadcast standard brings the standard's rate; a --rate given anywhere wins.
TEST_F(LeaderFile, NamedSizesBringTheirRateUnlessOneIsGiven) {
  struct Case {
    const char* name;
    const char* options;
    FrameRate rate;
  };
  const Case cases[] = {
      {"pal.mkv",        "--size pal",                {25, 1}},
      {"pal-wide.mkv",   "--size pal-wide",           {25, 1}},
      {"ntsc.mkv",       "--size ntsc",               {30000, 1001}},
      {"ntsc-wide.mkv",  "--size ntsc-wide",          {30000, 1001}},
      {"pal-at-50.mkv",  "--rate 50 --size pal",      {50, 1}},
      {"ntsc-at-24.mkv", "--size ntsc --rate 23.976", {24000, 1001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Render(c.name, c.options);
    media::InputFormat format;
    ASSERT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    const AVRational rate = format->streams[video]->avg_frame_rate;
    EXPECT_EQ(av_cmp_q(rate, AVRational{c.rate.timeScale, c.rate.frameDuration}), 0) << rate.num << "/" << rate.den;
  }
}

TEST_F(LeaderFile, StandardDefinitionIsCodedWithBt601AndTaggedWithItsPixelAspect) {
  const DecodedLeader leader = Decode(Render("pal.mov", "--size pal --rate 25"));
  EXPECT_EQ(leader.frames, 275);
  EXPECT_EQ(leader.matrix, AVCOL_SPC_SMPTE170M);  // the BT.601 matrix
  EXPECT_EQ(leader.primaries, AVCOL_PRI_BT470BG);
  EXPECT_EQ(leader.transfer, AVCOL_TRC_BT709);
  EXPECT_EQ(leader.aspect.num, 12);
  EXPECT_EQ(leader.aspect.den, 11);
}

// What a reader of an MXF file finds in it before decoding: the pattern,
// each stream's description, and the first picture's DNx header.
struct ProbedMxf {
  std::string pattern;  // the operational pattern's label
  const AVCodecParameters* video = nullptr;
  const AVCodecParameters* audio = nullptr;  // the first sound track
  int soundTracks = 0;
  AVRational rate{0, 1};
  AVRational aspect{0, 1};
  int compressionId = 0;  // the first picture's, from bytes 0x28 to 0x2b of its header
  std::int64_t pictures = 0;
};

class OpenedMxf {
 public:
  explicit OpenedMxf(const fs::path& path) {
    EXPECT_EQ(avformat_open_input(format_.out(), path.c_str(), nullptr, nullptr), 0) << path;
    if (!format_) return;
    EXPECT_GE(avformat_find_stream_info(format_.get(), nullptr), 0);
    if (const AVDictionaryEntry* label = av_dict_get(format_->metadata, "operational_pattern_ul", nullptr, 0))
      probed_.pattern = label->value;
    const int video = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video < 0 || audio < 0) return;
    probed_.video = format_->streams[video]->codecpar;
    probed_.audio = format_->streams[audio]->codecpar;
    for (unsigned i = 0; i < format_->nb_streams; ++i) probed_.soundTracks += format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    probed_.rate = format_->streams[video]->avg_frame_rate;
    probed_.aspect = av_guess_sample_aspect_ratio(format_.get(), format_->streams[video], nullptr);
    media::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(format_.get(), packet.get()) == 0) {
      if (packet->stream_index == video && probed_.pictures++ == 0 && packet->size > 0x2b)
        probed_.compressionId = packet->data[0x28] << 24 | packet->data[0x29] << 16 | packet->data[0x2a] << 8 | packet->data[0x2b];
      av_packet_unref(packet.get());
    }
  }
  const ProbedMxf& probed() const { return probed_; }

 private:
  media::InputFormat format_;
  ProbedMxf probed_;
};

// OP1a: one item, one package (SMPTE's label 0d01020101010900, internal essence, a stream file).
constexpr const char* kOp1a = "060e2b34.04010101.0d010201.01010900";

// DNxHD where the frame is one of its formats, DNxHR HQ anywhere else: 8-bit
// 4:2:2 tagged as coded, progressive, with 24-bit PCM at 48 kHz, in OP1a.
TEST_F(LeaderFile, MxfHoldsDnxAndPcmInOp1a) {
  struct Case {
    const char* options;
    AVRational rate;
    int profile;
    int compressionId;  // the DNx format the encoder chose
  };
  const Case cases[] = {
      //  options                           rate             profile                   compression id
      {"--size 256x144 --rate 29.97",    {30000, 1001}, FF_PROFILE_DNXHR_HQ, 1272},  // DNxHR HQ
      {"--size 1280x720 --rate 59.94",   {60000, 1001}, FF_PROFILE_DNXHD,    1251},  // DNxHD 220
      {"--size 1280x720 --rate 23.976",  {24000, 1001}, FF_PROFILE_DNXHD,    1251},  // DNxHD 90
      {"--size 1280x720 --rate 30",      {30, 1},       FF_PROFILE_DNXHR_HQ, 1272},  // no DNxHD at 30
      {"--size 1920x1080 --rate 25",     {25, 1},       FF_PROFILE_DNXHD,    1238},  // DNxHD 185
      {"--size 1000x600 --rate 100",     {100, 1},      FF_PROFILE_DNXHR_HQ, 1272},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const OpenedMxf file(Render("formats.mxf", c.options));
    const ProbedMxf& mxf = file.probed();
    EXPECT_EQ(mxf.pattern, kOp1a);
    ASSERT_NE(mxf.video, nullptr);
    ASSERT_NE(mxf.audio, nullptr);
    EXPECT_EQ(mxf.video->codec_id, AV_CODEC_ID_DNXHD);
    EXPECT_EQ(mxf.video->profile, c.profile);
    EXPECT_EQ(mxf.compressionId, c.compressionId);
    EXPECT_EQ(mxf.video->format, AV_PIX_FMT_YUV422P);
    EXPECT_EQ(mxf.video->field_order, AV_FIELD_PROGRESSIVE);
    EXPECT_EQ(mxf.video->color_range, AVCOL_RANGE_MPEG);
    EXPECT_EQ(mxf.video->color_space, AVCOL_SPC_BT709);
    EXPECT_EQ(mxf.video->color_primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(mxf.video->color_trc, AVCOL_TRC_BT709);
    EXPECT_EQ(av_cmp_q(mxf.rate, c.rate), 0) << mxf.rate.num << "/" << mxf.rate.den;
    EXPECT_EQ(av_cmp_q(mxf.aspect, AVRational{1, 1}), 0) << mxf.aspect.num << ":" << mxf.aspect.den;
    EXPECT_EQ(mxf.pictures, (11 * c.rate.num + c.rate.den - 1) / c.rate.den);
    EXPECT_EQ(mxf.audio->codec_id, AV_CODEC_ID_PCM_S24LE);
    EXPECT_EQ(mxf.audio->bits_per_coded_sample, 24);
    EXPECT_EQ(mxf.audio->sample_rate, 48000);
    // Stereo as broadcast MXF carries it: a mono track for each channel.
    EXPECT_EQ(mxf.audio->ch_layout.nb_channels, 1);
    EXPECT_EQ(mxf.soundTracks, 2);
  }
}

// The luma plane of every decoded picture, in the order the file shows them.
std::vector<std::vector<int>> DecodedLuma(const fs::path& path) {
  std::vector<std::vector<int>> pictures;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return pictures;
  EXPECT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  EXPECT_GE(video, 0);
  if (video < 0) return pictures;
  media::CodecContext decoder = OpenDecoder(format->streams[video]);
  media::PacketPtr packet(av_packet_alloc());
  media::FramePtr frame(av_frame_alloc());
  const auto receive = [&] {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
      std::vector<int> luma;
      for (int y = 0; y < frame->height; ++y) {
        const std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
          luma.push_back(layout->comp[0].depth > 8 ? row[2 * x] | row[2 * x + 1] << 8 : row[x] << 2);
      }
      pictures.push_back(std::move(luma));
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) == 0) {
    if (packet->stream_index == video) {
      EXPECT_EQ(avcodec_send_packet(decoder.get(), packet.get()), 0);
      receive();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(decoder.get(), nullptr);
  receive();
  return pictures;
}

long Difference(const std::vector<int>& a, const std::vector<int>& b) {
  long sum = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum;
}

// Each lossy picture nearer to the lossless picture of its own instant
// than to any other shown a few frames either side.
void ExpectEveryFrameAtItsOwnInstant(const std::vector<std::vector<int>>& lossy,
                                     const std::vector<std::vector<int>>& lossless) {
  ASSERT_EQ(lossy.size(), lossless.size());
  constexpr std::ptrdiff_t kAround = 4;
  int misplaced = 0;
  for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(lossy.size()); ++i) {
    const auto& picture = lossy[static_cast<std::size_t>(i)];
    const long own = Difference(picture, lossless[static_cast<std::size_t>(i)]);
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - kAround);
         j <= std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(lossless.size()) - 1, i + kAround); ++j) {
      const auto& other = lossless[static_cast<std::size_t>(j)];
      if (other != lossless[static_cast<std::size_t>(i)] && Difference(picture, other) <= own) {
        ADD_FAILURE() << "frame " << i << " looks like frame " << j;
        ++misplaced;
      }
    }
    if (misplaced > 5) break;
  }
}

// The lossy files' pictures are coded on many threads at once, each
// distinct one once and its repeats copied: each decoded frame must be the
// picture of its own instant, nearer to the lossless file's frame there
// than to any other picture shown a few frames either side.
TEST_F(LeaderFile, EveryFrameShowsThePictureOfItsOwnInstant) {
  struct Case {
    const char* name;
    const char* size;  // options
  };
  for (const Case& c : {Case{"order.mov", ""}, Case{"order.mp4", ""}, Case{"order.mxf", kLeastMxfSize}}) {
    const std::vector<std::vector<int>> lossless =
        DecodedLuma(Render("order.mkv", std::string("--threads 1 ") + c.size));
    ASSERT_EQ(lossless.size(), 330u);
    for (const char* threads : {"1", "7"}) {
      SCOPED_TRACE(std::string(c.name) + " on " + threads + " threads");
      ExpectEveryFrameAtItsOwnInstant(DecodedLuma(Render(c.name, std::string("--threads ") + threads + " " + c.size)),
                                      lossless);
    }
  }
}

// Each frame's number replaced by the first frame that equals it.
template <class Item>
std::vector<std::size_t> FirstEqual(const std::vector<Item>& items) {
  std::vector<std::size_t> first(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    first[i] = static_cast<std::size_t>(std::find(items.begin(), items.end(), items[i]) - items.begin());
  return first;
}

std::vector<std::string> VideoPackets(const fs::path& path) {
  std::vector<std::string> packets;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return packets;
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  media::PacketPtr packet(av_packet_alloc());
  while (av_read_frame(format.get(), packet.get()) == 0) {
    if (packet->stream_index == video) packets.emplace_back(reinterpret_cast<const char*>(packet->data), packet->size);
    av_packet_unref(packet.get());
  }
  return packets;
}

// At 1920 x 1080 a DNxHD picture is about 0.9 MB, and the file keeps the
// packets of its recent pictures only: the black after the 2 repeats the
// first frame, whose packet is long gone by then and is coded again. Equal
// pictures must still have equal packets, and different ones different.
TEST_F(LeaderFile, APictureCodedAgainGivesTheSamePacket) {
  const std::vector<std::size_t> pictures = FirstEqual(DecodedLuma(Render("pattern.mkv", "--threads 3")));
  ASSERT_EQ(pictures.size(), 330u);
  const std::vector<std::size_t> packets = FirstEqual(VideoPackets(Render("pattern.mxf", "--size 1080p --threads 3")));
  EXPECT_EQ(packets, pictures);
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whichever render thread is free hands the encoder its next frame, and a
// small frame's memory comes from the heap that thread used last: the bytes
// are held the same over thread counts and over runs with the same count.
TEST_F(LeaderFile, TheSameCommandGivesTheSameBytes) {
  struct Case {
    const char* extension;
    const char* size;  // options
  };
  // x264 codes on threads of its own, as many as each of its three sizes
  // fixes: up to 1280 x 720 (the default here), up to 1920 x 1080, beyond.
  // An interlaced ProRes picture of 720 rows is coded from rows past its last.
  const Case cases[] = {{".mov", ""},  {".mov", "--size 1280x720 --rate 25 --fields tff"},
                        {".mp4", ""},  {".mp4", "--size 1920x1080 --rate 5"}, {".mp4", "--size 1920x1088 --rate 5"},
                        {".mkv", ""},  {".mxf", kLeastMxfSize}};
  for (const auto& [extension, size] : cases) {
    const std::vector<char> alone = Bytes(Render(std::string("alone") + extension, std::string("--threads 1 ") + size));
    for (const char* threads : {"2", "5", "5", "16"}) {
      const fs::path again =
          Render(std::string("again") + extension, std::string("--threads ") + threads + " " + size);
      EXPECT_EQ(Bytes(again), alone) << extension << " " << size << " on " << threads << " threads";
    }
  }
}

// A 3840 x 2160 leader on every core there is fits in 1 GiB: the frames in
// flight, the picture encoders' buffers and x264's own frames are bounded
// together. Fifty-five frames reach the peak of the whole clip. (libavcodec's
// FFV1 encoder held a zeroed packet buffer of 1.2 GB at this size, where
// tessaly's holds its packets; DNx stays near 600 MB, and takes no rate of 5.)
TEST_F(LeaderFile, A2160pLeaderFitsInOneGibibyte) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer's shadow memory is not the program's";
#endif
  for (const char* name : {"large.mov", "large.mp4", "large.mkv"}) {
    const fs::path out = folder_ / "out";
    const long peak = testing::PeakKilobytes({TESSALY_PATH, "render", "--module", TALLY_MODULE_PATH, "--size", "2160p",
                                              "--rate", "5", "--out", (folder_ / name).string()},
                                             out.string());
    const std::vector<char> said = Bytes(out);
    EXPECT_GT(peak, 0) << name << ": " << std::string(said.begin(), said.end());
    EXPECT_LT(peak, 1L << 20) << name << ": kilobytes at the peak";
  }
}

}  // namespace
}  // namespace tessaly
