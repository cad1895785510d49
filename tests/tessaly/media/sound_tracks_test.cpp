// Leader files' sound tracks read back with libavformat: the tracks asked
// for (or a programme's), the pop on every channel of every track, and an
// .mxf's sound a track for each channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tessaly/media/av_handles.h"
#include "tests/tessaly/media/programme_files.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// Every channel of every sound track, in the file's order, from its first sample.
std::vector<std::vector<float>> DecodeChannels(const fs::path& path, std::vector<int>& trackChannels) {
  std::vector<std::vector<float>> channels;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return channels;
  EXPECT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
  struct Track {
    int stream;
    std::size_t firstChannel;
    media::CodecContext decoder;
  };
  std::vector<Track> tracks;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters& sound = *format->streams[i]->codecpar;
    if (sound.codec_type != AVMEDIA_TYPE_AUDIO) continue;
    const AVCodec* decoder = avcodec_find_decoder(sound.codec_id);
    media::CodecContext codec(avcodec_alloc_context3(decoder));
    EXPECT_GE(avcodec_parameters_to_context(codec.get(), &sound), 0);
    EXPECT_EQ(avcodec_open2(codec.get(), decoder, nullptr), 0);
    trackChannels.push_back(sound.ch_layout.nb_channels);
    tracks.push_back({static_cast<int>(i), channels.size(), std::move(codec)});
    channels.resize(channels.size() + static_cast<std::size_t>(sound.ch_layout.nb_channels));
  }
  media::PacketPtr packet(av_packet_alloc());
  media::FramePtr frame(av_frame_alloc());
  const auto receive = [&](Track& track) {
    while (avcodec_receive_frame(track.decoder.get(), frame.get()) == 0) {
      media::Resampler planar;
      EXPECT_GE(swr_alloc_set_opts2(planar.out(), &frame->ch_layout, AV_SAMPLE_FMT_FLTP, frame->sample_rate, &frame->ch_layout,
                                    static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
                0);
      EXPECT_GE(swr_init(planar.get()), 0);
      std::vector<std::uint8_t*> out;
      for (int c = 0; c < frame->ch_layout.nb_channels; ++c) {
        std::vector<float>& channel = channels[track.firstChannel + static_cast<std::size_t>(c)];
        channel.resize(channel.size() + static_cast<std::size_t>(frame->nb_samples));
        out.push_back(reinterpret_cast<std::uint8_t*>(channel.data() + channel.size() - static_cast<std::size_t>(frame->nb_samples)));
      }
      EXPECT_EQ(swr_convert(planar.get(), out.data(), frame->nb_samples, const_cast<const std::uint8_t**>(frame->extended_data),
                            frame->nb_samples),
                frame->nb_samples);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) == 0) {
    for (Track& track : tracks)
      if (packet->stream_index == track.stream) {
        EXPECT_EQ(avcodec_send_packet(track.decoder.get(), packet.get()), 0);
        receive(track);
      }
    av_packet_unref(packet.get());
  }
  for (Track& track : tracks) {
    avcodec_send_packet(track.decoder.get(), nullptr);
    receive(track);
  }
  return channels;
}

// The first sample at a hundredth of full scale or more (the pop at line-up level is a tenth): the pop's; -1 for none.
std::ptrdiff_t PopAt(const std::vector<float>& channel) {
  for (std::size_t i = 0; i < channel.size(); ++i)
    if (std::fabs(channel[i]) >= 0.01f) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

class SoundTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tessaly_sound_tracks_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  int Render(const fs::path& out, const std::string& options) const {
    const std::string command = std::string(TESSALY_PATH) + " render --module " + TALLY_MODULE_PATH + " " + options +
                                " --out '" + out.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  fs::path folder_;
};

TEST_F(SoundTracks, CarriesTheTracksAskedForWithThePopOnEveryChannel) {
  struct Case {
    const char* name;
    const char* options;
    std::vector<int> tracks;  // as read back
  };
  const Case cases[] = {
      {"four.mov", "--tracks 4xmono", {1, 1, 1, 1}},
      {"pairs.mkv", "--tracks 2xstereo", {2, 2}},
      {"mixed.mp4", "--tracks 5.1,stereo", {6, 2}},
      {"one.mov", "--channels 7.1", {8}},
      // A broadcast MXF: a track for each channel, however they were asked for.
      {"stereo.mxf", "", {1, 1}},
      {"surround.mxf", "--tracks 5.1", {1, 1, 1, 1, 1, 1}},
      {"pairs.mxf", "--tracks 2xstereo", {1, 1, 1, 1}},
  };
  std::ptrdiff_t pop = -1;  // where the first lossless file has it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = folder_ / c.name;
    ASSERT_EQ(Render(out, std::string("--size 256x144 ") + c.options), 0);
    std::vector<int> tracks;
    const std::vector<std::vector<float>> channels = DecodeChannels(out, tracks);
    EXPECT_EQ(tracks, c.tracks);
    const bool lossy = std::string_view(c.name).ends_with(".mp4");
    for (std::size_t i = 0; i < channels.size(); ++i) {
      SCOPED_TRACE("channel " + std::to_string(i + 1));
      // AAC codes a 5.1 track's low-frequency channel (its fourth) below the blip's 1 kHz.
      if (lossy && i == 3) continue;
      const std::ptrdiff_t at = PopAt(channels[i]);
      ASSERT_GE(at, 0);
      if (pop < 0 && !lossy) pop = at;
      // A lossy coder smears the blip's start by a few samples.
      EXPECT_NEAR(static_cast<double>(at), static_cast<double>(pop), lossy ? 8.0 : 0.0);
    }
  }
}

TEST_F(SoundTracks, TakesAProgrammesTracksAndRefusesTracksNoLeaderHas) {
  const std::string programme = testing::MakeProgramme(
      folder_, "tracks.mov", "testsrc=size=256x144:rate=25:duration=1",
      "-f lavfi -i sine=d=1 -f lavfi -i sine=d=1 -map 0:v -map 1 -map 2 -map 3 -ac 1 -c:v prores_aw -c:a pcm_s24le");
  const fs::path like = folder_ / "like.mov";
  ASSERT_EQ(Render(like, "--like '" + programme + "'"), 0);
  std::vector<int> tracks;
  DecodeChannels(like, tracks);
  EXPECT_EQ(tracks, (std::vector<int>{1, 1, 1}));
  // A --tracks after --like wins.
  ASSERT_EQ(Render(like, "--like '" + programme + "' --tracks stereo"), 0);
  tracks.clear();
  DecodeChannels(like, tracks);
  EXPECT_EQ(tracks, (std::vector<int>{2}));
  for (const char* refused : {"--tracks 17xmono", "--tracks 3xquad", "--tracks stereo --channels mono", "--tracks ,"})
    EXPECT_NE(Render(folder_ / "refused.mov", refused), 0) << refused;
}

}  // namespace
}  // namespace tessaly
