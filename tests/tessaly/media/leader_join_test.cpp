// A leader's sound as long as its picture, read back as a QC operator reads
// a delivered head: each track's length against the picture's, and a
// programme joined after the leader with FFmpeg's concat demuxer and stream
// copy, its sound where it was against the leader's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tessaly/media/av_handles.h"
#include "tests/tessaly/media/programme_files.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

constexpr int kSampleRate = 48000;

struct ReadBack {
  std::int64_t pictures = 0;
  AVRational frame{0, 1};  // a picture's duration
  // The first channel, each decoded frame placed by its timestamp from the
  // file's sound origin, as a player places it; and the frames end to end,
  // as an editor that reads a track's samples in a row has them.
  std::vector<float> sound;
  std::vector<float> inARow;
  // The sound track's length as the file declares it (where it does), or
  // as decoded: in samples.
  std::int64_t soundLength = 0;
};

ReadBack Read(const fs::path& path) {
  ReadBack file;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return file;
  EXPECT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  EXPECT_TRUE(video >= 0 && audio >= 0);
  if (video < 0 || audio < 0) return file;
  const AVStream* sound = format->streams[audio];
  file.frame = av_inv_q(format->streams[video]->avg_frame_rate);
  const AVCodec* decoder = avcodec_find_decoder(sound->codecpar->codec_id);
  media::CodecContext codec(avcodec_alloc_context3(decoder));
  EXPECT_GE(avcodec_parameters_to_context(codec.get(), sound->codecpar), 0);
  codec->pkt_timebase = sound->time_base;
  EXPECT_EQ(avcodec_open2(codec.get(), decoder, nullptr), 0);
  const std::int64_t origin = sound->start_time == AV_NOPTS_VALUE ? 0 : sound->start_time;
  std::int64_t decodedEnd = 0;
  media::PacketPtr packet(av_packet_alloc());
  media::FramePtr frame(av_frame_alloc());
  const auto receive = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      const std::int64_t at = av_rescale_q(frame->best_effort_timestamp - origin, sound->time_base, {1, kSampleRate});
      EXPECT_GE(at, 0);
      const auto first = static_cast<std::size_t>(std::max<std::int64_t>(at, 0));
      if (file.sound.size() < first + static_cast<std::size_t>(frame->nb_samples))
        file.sound.resize(first + static_cast<std::size_t>(frame->nb_samples));
      for (int i = 0; i < frame->nb_samples; ++i) {
        float sample = 0;
        switch (frame->format) {
          case AV_SAMPLE_FMT_FLTP: sample = reinterpret_cast<const float*>(frame->extended_data[0])[i]; break;
          case AV_SAMPLE_FMT_S32: sample = static_cast<float>(reinterpret_cast<const std::int32_t*>(frame->data[0])[i * frame->ch_layout.nb_channels]) / 2147483648.0f; break;
          case AV_SAMPLE_FMT_S16: sample = static_cast<float>(reinterpret_cast<const std::int16_t*>(frame->data[0])[i * frame->ch_layout.nb_channels]) / 32768.0f; break;
          default: ADD_FAILURE() << "sample format " << frame->format;
        }
        file.sound[first + static_cast<std::size_t>(i)] = sample;
        file.inARow.push_back(sample);
      }
      decodedEnd = std::max(decodedEnd, at + frame->nb_samples);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) == 0) {
    if (packet->stream_index == video) ++file.pictures;
    if (packet->stream_index == audio) {
      EXPECT_EQ(avcodec_send_packet(codec.get(), packet.get()), 0);
      receive();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(codec.get(), nullptr);
  receive();
  // A lossy coder's last frame runs on past the sound; the file says where the sound ends.
  file.soundLength = sound->duration != AV_NOPTS_VALUE ? av_rescale_q(sound->duration, sound->time_base, {1, kSampleRate})
                                                       : decodedEnd;
  return file;
}

std::int64_t PictureSamples(const ReadBack& file) {
  return av_rescale_q(file.pictures, file.frame, {1, kSampleRate});
}

// The first sample from `from` on at a hundredth of full scale or more (the pop at line-up level is a tenth); -1 for none.
std::int64_t Onset(const std::vector<float>& sound, std::int64_t from) {
  for (auto i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < sound.size(); ++i)
    if (std::fabs(sound[i]) >= 0.01f) return static_cast<std::int64_t>(i);
  return -1;
}

class LeaderJoin : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tessaly_leader_join_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Run(const std::string& command) const {
    EXPECT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
    return {};
  }
  fs::path Render(const std::string& name, const std::string& options) const {
    const fs::path out = folder_ / name;
    Run(std::string(TESSALY_PATH) + " render --module " + TALLY_MODULE_PATH + " " + options + " --out '" + out.string() + "'");
    return out;
  }

  fs::path folder_;
};

// At every rate of each container, PAL's 25 whose 11 s are whole frames and
// the NTSC rates whose last frame ends 11.011 s in alike.
TEST_F(LeaderJoin, SoundLastsExactlyAsLongAsThePictureInEveryContainerAtEveryRate) {
  struct Case {
    const char* extension;
    const char* size;
  };
  const Case containers[] = {{".mov", "64x36"}, {".mp4", "64x36"}, {".mkv", "64x36"}, {".mxf", "256x144"}};
  for (const Case& c : containers)
    for (const char* rate : {"23.976", "24", "25", "29.97", "50", "59.94", "120"}) {
      SCOPED_TRACE(std::string(c.extension) + " at " + rate);
      const ReadBack leader = Read(Render(std::string("leader-") + rate + c.extension,
                                          std::string("--size ") + c.size + " --rate " + rate));
      ASSERT_GT(leader.pictures, 0);
      EXPECT_EQ(leader.soundLength, PictureSamples(leader));
    }
}

// The programme: two seconds of pictures, its tone from sample 24000 on.
// Each leader is made --like it, so that the two join by stream copy.
TEST_F(LeaderJoin, AProgrammeJoinedAfterTheLeaderKeepsItsSoundOnItsPicturesInEveryContainer) {
  struct Case {
    const char* extension;
    const char* codecs;
    bool lossless;  // its samples in a row are its samples: AAC's priming is not
  };
  const Case cases[] = {
      {".mov", "-c:v prores_aw -profile:v 3 -pix_fmt yuv422p10le -c:a pcm_s24le", true},
      {".mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac", false},
      {".mkv", "-c:v ffv1 -pix_fmt yuv444p10le -c:a flac -sample_fmt s32", true},
      // MXF's sound as broadcast carries it, a mono track for each channel: one here.
      {".mxf", "-c:v dnxhd -profile:v dnxhr_hq -pix_fmt yuv422p -c:a pcm_s24le -ac 1", true},
  };
  constexpr std::int64_t kToneAt = 24000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string programme = testing::MakeProgramme(
        folder_, std::string("programme") + c.extension, "testsrc=size=256x144:rate=30000/1001:duration=2",
        std::string("-filter_complex \"aevalsrc='if(gte(n,") + std::to_string(kToneAt) +
            "),0.5*sin(2*PI*1000*t),0)':s=48000:d=2[tone]\" -map 0:v -map '[tone]' -ac 2 " + c.codecs);
    const fs::path leader = Render(std::string("leader") + c.extension, "--like '" + programme + "'");
    const fs::path list = folder_ / (std::string("join") + c.extension + ".txt");
    std::ofstream(list) << "file '" << leader.string() << "'\nfile '" << programme << "'\n";
    const fs::path joined = folder_ / (std::string("joined") + c.extension);
    Run("ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i '" + list.string() + "' -c copy '" + joined.string() + "'");

    const ReadBack alone = Read(leader);
    const ReadBack programmeAlone = Read(programme);
    const ReadBack both = Read(joined);
    ASSERT_EQ(both.pictures, alone.pictures + programmeAlone.pictures);
    // The joined sound as a whole may sit where the join tool put it (an
    // .mp4's priming samples): the leader's first blip marks it.
    const std::int64_t blip = Onset(alone.sound, 0);
    const std::int64_t shift = Onset(both.sound, 0) - blip;
    ASSERT_GE(blip, 0);
    const std::int64_t tone = Onset(programmeAlone.sound, 0);
    // A sine from 0 crosses a hundredth of full scale a sample or two in.
    ASSERT_NEAR(static_cast<double>(tone), static_cast<double>(kToneAt), 10.0);
    // The programme's pictures begin where the leader's end.
    const std::int64_t expected = PictureSamples(alone) + tone + shift;
    const std::int64_t searchFrom = PictureSamples(alone) - kSampleRate / 4;
    EXPECT_EQ(Onset(both.sound, searchFrom + shift) - expected, 0);
    if (c.lossless) {
      EXPECT_EQ(shift, 0);
      EXPECT_EQ(Onset(both.inARow, searchFrom) - (PictureSamples(alone) + tone), 0);
    }
  }
}

}  // namespace
}  // namespace tessaly
