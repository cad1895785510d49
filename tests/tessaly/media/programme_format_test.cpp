// Programme files made by FFmpeg's own command line, in formats a post house
// delivers, read back for what a matching leader needs.
#include "tessaly/media/programme_format.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/tessaly/media/programme_files.h"

namespace tessaly::media {
namespace {

namespace fs = std::filesystem;

// Each test writes its programme files with Make and reads them back through ReadProgrammeFormat,
// so the ffmpeg command must be on the path with the encoders that the options name.
class ProgrammeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at once apart. Tests of one process share the
    // name in turn, since TearDown removes the folder before the next SetUp makes it again.
    folder_ = fs::temp_directory_path() / ("programme_format_test." + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A failed ffmpeg run is recorded without stopping the test, and the path comes back all the
  // same. Picture and options reach the shell unquoted, so a character special to it must be
  // escaped by the caller.
  std::string Make(const std::string& name, const std::string& picture, const std::string& options) {
    return testing::MakeProgramme(folder_, name, picture, options);
  }

  fs::path folder_;
};

TEST_F(ProgrammeFiles, ReadsContainerCodecPictureSoundAndTimecode) {
  // The tone source is mono, so -ac 2 is what makes the stereo expected below; setparams tags the
  // frames with the colours that are read back.
  const std::string prores = Make("hq.mov", "testsrc2=size=320x180:rate=25:duration=1",
                                  "-vf setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709 -ac 2 "
                                  "-c:v prores_ks -profile:v 3 -c:a pcm_s24le -timecode 10:00:00:00");
  const Result<ProgrammeFormat> hq = ReadProgrammeFormat(prores);
  // Stops here on failure, since the lines below dereference the result.
  ASSERT_TRUE(hq) << hq.why();
  EXPECT_EQ(hq->container, ".mov");
  EXPECT_EQ(hq->codec, "prores");
  EXPECT_EQ(hq->profile, "HQ");
  EXPECT_EQ(hq->size.width, 320);
  EXPECT_EQ(hq->size.height, 180);
  EXPECT_EQ(hq->rate.timeScale, 25);
  EXPECT_EQ(hq->rate.frameDuration, 1);
  EXPECT_EQ(hq->aspect, kSquarePixels);
  EXPECT_EQ(hq->primaries, AVCOL_PRI_BT709);
  EXPECT_EQ(hq->transfer, AVCOL_TRC_BT709);
  EXPECT_EQ(hq->matrix, AVCOL_SPC_BT709);
  EXPECT_EQ(hq->sampleRate, 48000);
  EXPECT_EQ(hq->channels, 2);
  EXPECT_EQ(hq->channelLayout, "stereo");
  EXPECT_EQ(hq->timecode, "10:00:00:00");

  // An .mp4 gets a timecode track only when -write_tmcd asks for it. The semicolon marks
  // drop-frame counting; its backslash keeps the shell from ending the command there.
  const std::string h264 = Make("web.mp4", "testsrc2=size=256x144:rate=60000/1001:duration=1",
                                "-ac 6 -c:v libx264 -preset ultrafast -c:a aac -write_tmcd 1 -timecode 00:59:59\\;00");
  const Result<ProgrammeFormat> web = ReadProgrammeFormat(h264);
  ASSERT_TRUE(web) << web.why();
  EXPECT_EQ(web->container, ".mp4");
  EXPECT_EQ(web->codec, "h264");
  // The rate stays an exact fraction: 60000/1001 is about 59.94 frames a second.
  EXPECT_EQ(web->rate.timeScale, 60000);
  EXPECT_EQ(web->rate.frameDuration, 1001);
  EXPECT_EQ(web->channels, 6);
  EXPECT_EQ(web->channelLayout, "5.1");
  EXPECT_EQ(web->timecode, "00:59:59;00");

  // PAL widescreen, coded interlaced top field first, mono at 44.1 kHz.
  const std::string ffv1 = Make("pal.mkv", "testsrc2=size=720x576:rate=25:duration=1",
                                "-vf setsar=64/45 -ac 1 -ar 44100 -c:v ffv1 -field_order tt -flags +ildct "
                                "-c:a flac -timecode 01:00:00:00");
  const Result<ProgrammeFormat> pal = ReadProgrammeFormat(ffv1);
  ASSERT_TRUE(pal) << pal.why();
  EXPECT_EQ(pal->container, ".mkv");
  EXPECT_EQ(pal->codec, "ffv1");
  // At 64:45, 720 samples span 1024 square pixels, and 1024 by 576 is 16:9.
  EXPECT_EQ(pal->aspect, PixelAspect::Of(64, 45));
  EXPECT_EQ(pal->fieldOrder, AV_FIELD_TT);
  EXPECT_EQ(pal->sampleRate, 44100);
  EXPECT_EQ(pal->channelLayout, "mono");
  EXPECT_EQ(pal->timecode, "01:00:00:00");
}

// QuickTime files older than the ftyp atom declare no brand: such a file is
// a .mov still, and so is one that declares QuickTime's; any other brand the
// same demuxer reads is an .mp4's.
TEST_F(ProgrammeFiles, AQuickTimeFileWithoutABrandIsAMov) {
  struct Case {
    const char* name;
    const char* options;
    bool withoutBrand;  // its ftyp atom made a free one, the offsets of the rest kept
    const char* container;
    const char* codec;
  };
  const Case cases[] = {
      {"branded.mov",   "-c:v prores_ks -c:a pcm_s24le",           false, ".mov", "prores"},
      {"unbranded.mov", "-c:v prores_ks -c:a pcm_s24le",           true,  ".mov", "prores"},
      {"branded.mp4",   "-c:v libx264 -preset ultrafast -c:a aac", false, ".mp4", "h264"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Make(c.name, "testsrc2=size=64x36:rate=25:duration=1", c.options);
    if (c.withoutBrand) {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      char atom[8] = {};
      file.read(atom, sizeof atom);
      // An atom opens with four bytes of size, then four of type. The patch below holds only if
      // ftyp comes first.
      ASSERT_EQ(std::string(atom + 4, 4), "ftyp");
      // Goes back to the type, past the size, which must stay as it is. A file stream also needs a
      // seek between reading and writing.
      file.seekp(4);
      file.write("free", 4);
    }
    // The patched stream was closed at the end of its block, so the change is on disk before this
    // read.
    const Result<ProgrammeFormat> programme = ReadProgrammeFormat(path);
    ASSERT_TRUE(programme) << programme.why();
    EXPECT_EQ(programme->container, c.container);
    EXPECT_EQ(programme->codec, c.codec);
  }
}

TEST_F(ProgrammeFiles, APictureIsNeededButSoundAndTimecodeAreNot) {
  // Mapping 0:v takes the picture input alone and leaves the tone out.
  const Result<ProgrammeFormat> silent =
      ReadProgrammeFormat(Make("silent.mkv", "testsrc2=size=64x36:rate=24:duration=1", "-map 0:v -c:v ffv1"));
  ASSERT_TRUE(silent) << silent.why();
  // Missing sound is reported as zeros, not as a failure.
  EXPECT_EQ(silent->sampleRate, 0);
  EXPECT_EQ(silent->channels, 0);
  EXPECT_FALSE(silent->timecode);

  const Result<ProgrammeFormat> soundOnly =
      ReadProgrammeFormat(Make("sound.mkv", "testsrc2=size=64x36:rate=24:duration=1", "-map 1:a -c:a flac"));
  ASSERT_FALSE(soundOnly);
  EXPECT_EQ(soundOnly.why(), "no video stream");

  // The name ends in .mov, so the refusal has to come from the contents.
  const std::string text = (folder_ / "notes.mov").string();
  // The temporary stream closes at the end of this statement, before the file is read.
  std::ofstream(text) << "not a film";
  const Result<ProgrammeFormat> notes = ReadProgrammeFormat(text);
  ASSERT_FALSE(notes);
  EXPECT_TRUE(notes.why().starts_with("not a media file that can be read")) << notes.why();
  EXPECT_EQ(ReadProgrammeFormat(folder_.string()).why(), "a directory, not a media file");
}

}  // namespace
}  // namespace tessaly::media
