// render --like against programme files made by FFmpeg's own command line in
// three delivery formats: each leader read back through libavformat for what
// it took, its timecode ending where the programme's action starts.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "tessaly/media/programme_format.h"
#include "tests/tessaly/media/programme_files.h"

namespace tessaly::media {
namespace {

namespace fs = std::filesystem;

class LikeProgramme : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("like_programme_test." + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static std::string Make(const std::string& name, const std::string& picture, const std::string& options) {
    return testing::MakeProgramme(folder_, name, picture, options);
  }

  struct Run {
    int exitCode;
    std::string errors;  // standard error
  };

  // tessaly render with these options, run in the test's folder.
  static Run Render(const std::string& options) {
    const fs::path errors = folder_ / "errors.txt";
    const std::string command = "cd '" + folder_.string() + "' && " + TESSALY_PATH + " render --module " +
                                TALLY_MODULE_PATH + " " + options + " >/dev/null 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
  }

  static ProgrammeFormat Read(const std::string& name) {
    const Result<ProgrammeFormat> read = ReadProgrammeFormat((folder_ / name).string());
    EXPECT_TRUE(read) << name << ": " << read.why();
    return read ? *read : ProgrammeFormat{};
  }

  static fs::path folder_;
};
fs::path LikeProgramme::folder_;

struct Expected {
  const char* container;
  const char* codec;
  const char* profile;  // nullptr: whatever the codec's own is
  FrameSize size;
  FrameRate rate;
  PixelAspect aspect;
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
  AVColorSpace matrix;
  AVColorRange range;
  AVFieldOrder fieldOrder;
  int sampleRate;
  const char* layout;
  const char* timecode;
};

void ExpectLeader(const ProgrammeFormat& leader, const Expected& e) {
  EXPECT_EQ(leader.container, e.container);
  EXPECT_EQ(leader.codec, e.codec);
  if (e.profile != nullptr) {
    EXPECT_EQ(leader.profile, e.profile);
  }
  EXPECT_EQ(leader.size.width, e.size.width);
  EXPECT_EQ(leader.size.height, e.size.height);
  EXPECT_EQ(leader.rate.timeScale, e.rate.timeScale);
  EXPECT_EQ(leader.rate.frameDuration, e.rate.frameDuration);
  EXPECT_EQ(leader.aspect, e.aspect);
  EXPECT_EQ(leader.primaries, e.primaries);
  EXPECT_EQ(leader.transfer, e.transfer);
  EXPECT_EQ(leader.matrix, e.matrix);
  EXPECT_EQ(leader.range, e.range);
  EXPECT_EQ(leader.fieldOrder, e.fieldOrder);
  EXPECT_EQ(leader.sampleRate, e.sampleRate);
  EXPECT_EQ(leader.channelLayout, e.layout);
  EXPECT_EQ(leader.timecode, e.timecode);
}

TEST_F(LikeProgramme, TakesEachProgrammesFormatAndEndsWhereItStarts) {
  struct Case {
    const char* programme;
    const char* picture;
    const char* options;
    const char* leader;  // where the leader lands: the --out name with the programme's extension
    Expected expected;
  };
  const Case cases[] = {
      // ProRes LT: the leader takes the profile too (its own is 422 HQ).
      {"lt.mov", "testsrc2=size=320x180:rate=25:duration=1",
       "-vf setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709 -ac 2 -c:v prores_ks -profile:v 1 "
       "-c:a pcm_s24le -timecode 10:00:00:00",
       "lt-leader.mov",
       {".mov", "prores", "LT", {320, 180}, {25, 1}, kSquarePixels, AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709,
        AVCOL_RANGE_MPEG, AV_FIELD_PROGRESSIVE, 48000, "stereo", "09:59:49:00"}},
      // 525-line colour in full range, 5.1, drop-frame at 59.94.
      {"web.mp4", "testsrc2=size=256x144:rate=60000/1001:duration=1",
       "-vf setparams=color_primaries=smpte170m:color_trc=smpte170m:colorspace=smpte170m:range=pc -ac 6 "
       "-c:v libx264 -preset ultrafast -c:a aac -write_tmcd 1 -timecode 00:59:59\\;00",
       "web-leader.mp4",
       {".mp4", "h264", nullptr, {256, 144}, {60000, 1001}, kSquarePixels, AVCOL_PRI_SMPTE170M, AVCOL_TRC_SMPTE170M,
        AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, AV_FIELD_PROGRESSIVE, 48000, "5.1", "00:59:48;00"}},
      // PAL 4:3, interlaced top field first, mono at 44.1 kHz; its 625-line
      // matrix is the 525-line one, tagged by the code every codec carries.
      {"pal.mkv", "testsrc2=size=720x576:rate=25:duration=1",
       "-vf setsar=16/15,setparams=color_primaries=bt470bg:color_trc=smpte170m:colorspace=bt470bg -ac 1 -ar 44100 "
       "-c:v ffv1 -field_order tt -flags +ildct -c:a flac -timecode 01:00:00:00",
       "pal-leader.mkv",
       {".mkv", "ffv1", nullptr, {720, 576}, {25, 1}, *PixelAspect::Of(16, 15), AVCOL_PRI_BT470BG, AVCOL_TRC_SMPTE170M,
        AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, AV_FIELD_TT, 44100, "mono", "00:59:49:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programme);
    Make(c.programme, c.picture, c.options);
    const std::string stem = fs::path(c.leader).stem().string();
    // The options before --like give way to the programme's.
    const Run run = Render("--size 1280x720 --rate 24 --sample-rate 96000 --channels 7.1 --timecode 02:00:00:00 "
                           "--out " + stem + ".avi --like " + c.programme);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(run.errors.starts_with(std::string("like ") + c.programme + ": " +
                                       std::to_string(c.expected.size.width) + "x" +
                                       std::to_string(c.expected.size.height) + " at "))
        << run.errors;
    EXPECT_NE(run.errors.find(std::string("timecode ") + c.expected.timecode + "\n"), std::string::npos) << run.errors;
    ExpectLeader(Read(c.leader), c.expected);
  }
}

TEST_F(LikeProgramme, OptionsAfterItWinAndAFileWithoutTimecodeKeepsTheHourRule) {
  Make("after.mov", "testsrc2=size=320x180:rate=25:duration=1", "-ac 2 -c:v prores_ks -c:a pcm_s24le -timecode 10:00:00:00");
  // After --like: the rate (the programme's timecode held at it), the size, the channels and the out extension.
  const Run run = Render("--like after.mov --rate 24 --size 192x108 --channels mono --out after-leader.mkv");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const ProgrammeFormat after = Read("after-leader.mkv");
  EXPECT_EQ(after.container, ".mkv");
  EXPECT_EQ(after.codec, "prores");  // the programme's family, in the container asked for
  EXPECT_EQ(after.size.width, 192);
  EXPECT_EQ(after.rate.timeScale, 24);
  EXPECT_EQ(after.rate.frameDuration, 1);
  EXPECT_EQ(after.channelLayout, "mono");
  EXPECT_EQ(after.timecode, "09:59:49:00");

  // A programme without timecode: the leader's start is the hour less the leader, or --timecode given after.
  Make("untimed.mkv", "testsrc2=size=192x108:rate=25:duration=1", "-ac 2 -c:v ffv1 -c:a flac");
  ASSERT_EQ(Render("--out untimed-leader.mkv --like untimed.mkv").exitCode, 0);
  EXPECT_EQ(Read("untimed-leader.mkv").timecode, "00:59:49:00");
  ASSERT_EQ(Render("--like untimed.mkv --timecode 09:00:00:24 --out given-leader.mkv").exitCode, 0);
  EXPECT_EQ(Read("given-leader.mkv").timecode, "09:00:00:24");
}

// The picture format and sound depth of a file's first streams, as libavformat describes them.
std::pair<AVPixelFormat, int> PicturesAndSoundDepth(const fs::path& path) {
  AVFormatContext* opened = nullptr;
  EXPECT_EQ(avformat_open_input(&opened, path.c_str(), nullptr, nullptr), 0) << path;
  if (opened == nullptr) return {AV_PIX_FMT_NONE, 0};
  EXPECT_GE(avformat_find_stream_info(opened, nullptr), 0);
  std::pair<AVPixelFormat, int> found{AV_PIX_FMT_NONE, 0};
  for (unsigned i = 0; i < opened->nb_streams; ++i) {
    const AVCodecParameters& stream = *opened->streams[i]->codecpar;
    if (stream.codec_type == AVMEDIA_TYPE_VIDEO && found.first == AV_PIX_FMT_NONE)
      found.first = static_cast<AVPixelFormat>(stream.format);
    if (stream.codec_type == AVMEDIA_TYPE_AUDIO && found.second == 0)
      found.second = stream.bits_per_raw_sample != 0 ? stream.bits_per_raw_sample : av_get_bits_per_sample(stream.codec_id);
  }
  avformat_close_input(&opened);
  return found;
}

// A programme's profile, with its depth and chroma, and its sound's depth:
// taken where tessaly codes them, and said otherwise.
TEST_F(LikeProgramme, TakesTheProgrammesProfileAndDepths) {
  struct Case {
    const char* programme;
    const char* options;
    const char* profile;         // the leader's, as libav names it
    AVPixelFormat pictures;      // as libavformat describes the leader's
    int soundBits;
    const char* said;            // in the line
  };
  const Case cases[] = {
      {"4444.mov", "-c:v prores_aw -profile:v 4 -pix_fmt yuv444p10le -c:a pcm_s16le", "4444", AV_PIX_FMT_YUV444P12LE, 16,
       ".mov ProRes 4444, 16-bit sound"},
      {"xq.mov", "-c:v prores_aw -profile:v 5 -pix_fmt yuv444p10le -c:a pcm_s32le", "XQ", AV_PIX_FMT_YUV444P12LE, 32,
       ".mov ProRes 4444 XQ, 32-bit sound"},
      // 1280 x 720 at 25 is a DNxHD format, which the 10-bit profile must not give way to.
      {"hqx.mxf", "-s 1280x720 -c:v dnxhd -profile:v dnxhr_hqx -pix_fmt yuv422p10le -ac 1 -c:a pcm_s16le", "DNXHR HQX",
       AV_PIX_FMT_YUV422P10LE, 16, ".mxf DNxHR HQX, 16-bit sound"},
      {"444.mov", "-c:v dnxhd -profile:v dnxhr_444 -pix_fmt yuv444p10le -c:a pcm_f32le", "DNXHR 444", AV_PIX_FMT_YUV444P10LE,
       24, ".mov DNxHR 444 (its 32-bit floating-point sound as 24-bit)"},
      {"ten.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv420p10le -c:a aac", "High 10", AV_PIX_FMT_YUV420P10LE, 0,
       ".mp4 H.264 High 10,"},
      {"sixteen.mkv", "-c:v ffv1 -pix_fmt yuv444p10le -c:a flac -sample_fmt s16", nullptr, AV_PIX_FMT_YUV444P10LE, 16,
       ".mkv FFV1, 16-bit sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programme);
    Make(c.programme, "testsrc2=size=320x180:rate=25:duration=1", c.options);
    const std::string leader = std::string("leader-") + c.programme;
    const Run run = Render("--like " + std::string(c.programme) + " --out " + leader);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    if (c.profile != nullptr) {
      EXPECT_EQ(Read(leader).profile, c.profile);
    }
    const auto [pictures, soundBits] = PicturesAndSoundDepth(folder_ / leader);
    EXPECT_EQ(pictures, c.pictures) << av_get_pix_fmt_name(pictures);
    EXPECT_EQ(soundBits, c.soundBits);
  }
}

TEST_F(LikeProgramme, RefusesAFileItCannotTakeAndWritesNothing) {
  std::ofstream(folder_ / "notes.mov") << "not a film";
  Make("quad.mkv", "testsrc2=size=192x108:rate=25:duration=1", "-ac 4 -c:v ffv1 -c:a pcm_s16le");
  struct Case {
    const char* options;
    const char* leader;
    const char* said;
  };
  const Case cases[] = {
      {"--like notes.mov --out notes-leader.mov", "notes-leader.mov", "tessaly: --like notes.mov: not a media file"},
      {"--like missing.mov --out missing-leader.mov", "missing-leader.mov", "tessaly: --like missing.mov: "},
      {"--like quad.mkv --out frames/", "frames", "tessaly: --like is for a video file"},
      {"--like quad.mkv --out quad-leader.mkv", "quad-leader.mkv",
       "tessaly: --like quad.mkv: its sound has 4 channels; a leader has mono, stereo, 5.1 or 7.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const Run run = Render(c.options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.starts_with(c.said)) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(fs::exists(folder_ / c.leader));
  }
  // Four channels are fine once --channels after --like says what to write.
  EXPECT_EQ(Render("--like quad.mkv --channels stereo --out quad-stereo.mkv").exitCode, 0);
  EXPECT_EQ(Read("quad-stereo.mkv").channelLayout, "stereo");
}

}  // namespace
}  // namespace tessaly::media
