// The sync check on files made here: the module's leader encoded as tessaly
// renders it, then shifted, delayed, scaled, squeezed and moved to one channel.
#include "tessaly/file_check/check_file.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "tessaly/check/count_frames.h"
#include "tessaly/check/sync_report.h"
#include "tests/tessaly/check/expected_count.h"
#include "tests/tessaly/check/leader_file_maker.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::LeaderFileRecipe;
using testing::LeaderTruth;

// Keeps a numeral that was not found as nullopt, so that EXPECT_EQ against a frame number fails
// with a readable message instead of dereferencing nothing.
std::optional<std::int64_t> FrameOf(const std::optional<check::FilePicture>& picture) {
  return picture ? std::optional(picture->frame) : std::nullopt;
}

class CheckSyncTest : public testing::LeaderFileTest {
 protected:

  using Checked = FileCheck;

  // With the module's default settings, whatever colours the file was made in.
  Checked CheckFile(const std::string& path) {
    // EXPECT does not return, so a failure to make settings is recorded here and the check goes on
    // with empty ones.
    const Result<SettingsBytes> settings = session_->MakeSettings();
    EXPECT_TRUE(settings) << (settings ? "" : settings.why());
    return tessaly::CheckFile(session_->importer(), settings ? *settings : SettingsBytes{}, path, {});
  }

  // Writes the file, checks it, and holds every finding against where the
  // file was made to have it: numerals on their frames, each blip's offset
  // within `samples` of the truth, the verdict that the true offsets call for.
  Checked ExpectMeasured(const LeaderFileRecipe& recipe, double samples, std::int64_t blackAfterTwo = 1) {
    // The truth comes from the recipe and the rendered samples, not from what the check finds.
    // WriteLeaderFile throws when it fails, which gtest reports as a failed test.
    const LeaderTruth truth = testing::WriteLeaderFile(*session_, recipe);
    Checked checked = CheckFile(recipe.path);
    EXPECT_TRUE(checked.report) << checked.why;
    // ASSERT_TRUE needs a void function, so this returns by hand before the report is
    // dereferenced.
    if (!checked.report) return checked;
    const check::SyncReport& report = *checked.report;
    const FrameRate rate = recipe.rate;
    EXPECT_EQ(report.picture.firstFrame, truth.leadInFrames);
    // countFrames starts at the first countdown second, so subtraction turns the second into an
    // index. At 30000/1001 after a five-second lead-in of 150 frames, second 3 is due on frame 150
    // + 90 = 240.
    for (int second = check::kFirstCountdownSecond; second <= check::kLastCountdownSecond; ++second)
      EXPECT_EQ(FrameOf(report.picture.countFrames[static_cast<std::size_t>(second - check::kFirstCountdownSecond)]),
                truth.leadInFrames + testing::ExpectedFirstFrame(second, rate))
          << "the " << check::NumeralOfSecond(second);
    EXPECT_TRUE(report.picture.countFrames.back()) << "the 2";
    // Black is counted from the 2 as the check found it, so this tests the distance alone; the
    // loop above holds the numerals to their own frames.
    if (report.picture.countFrames.back()) {
      EXPECT_EQ(FrameOf(report.picture.blackFrame), report.picture.countFrames.back()->frame + blackAfterTwo);
    }

    const double tolerance = check::DefaultTolerance(rate);
    bool trulyInSync = true;
    EXPECT_EQ(report.blips.size(), recipe.cueAll ? 7u : 1u);
    for (const check::BlipOffset& blip : report.blips) {
      // The onset is counted from the leader's first sample, before the shift; blipOnsets has an
      // entry for every countdown second, whether or not that second has a blip.
      const auto onset = truth.blipOnsets[static_cast<std::size_t>(blip.second - check::kFirstCountdownSecond)];
      const double frameStart =
          static_cast<double>(truth.leadInFrames + testing::ExpectedFirstFrame(blip.second, rate)) * rate.frameDuration /
          rate.timeScale;
      // Seconds from the numeral's frame to its blip, negative when the sound is early. At
      // 30000/1001 and 48 kHz the numeral of second 3 starts at 3.003 s, sample 144144; a blip
      // there shifted by -480 gives 143664 / 48000 - 3.003 = -0.01 s.
      const double expected =
          static_cast<double>(onset + recipe.audioShift + truth.leadInSamples) / recipe.sampleRate - frameStart;
      EXPECT_NEAR(blip.offset * recipe.sampleRate, expected * recipe.sampleRate, samples) << "the " << blip.numeral;
      EXPECT_EQ(blip.channel, recipe.leaderChannel);
      // Built from the true offsets and not the measured ones, so a wrong verdict shows even when
      // each offset passes. One blip beyond the tolerance is enough to put the file out of sync.
      trulyInSync = trulyInSync && std::abs(expected) <= tolerance;
    }
    EXPECT_EQ(report.inSync, trulyInSync);
    return checked;
  }

};

// Lossless sound is measured to a tenth of a sample; AAC within half a millisecond.
constexpr double kLossless = 0.1;
constexpr double kAac = 24.0;

struct RenderedCase {
  const char* name;
  const char* container;
  const char* videoEncoder;
  const char* audioEncoder;
  FrameRate rate;
  FrameSize size;
  PixelAspect aspect;
  double samples;
  // Frames from the 2 to the first black one: 2 at 60000/1001, where the other rows have 1.
  std::int64_t blackAfterTwo;
};

// gtest finds this by argument lookup and prints the case's name in a failure, not the bytes of
// the struct.
void PrintTo(const RenderedCase& c, std::ostream* out) { *out << c.name; }

class RenderedFile : public CheckSyncTest, public ::testing::WithParamInterface<RenderedCase> {};

TEST_P(RenderedFile, IsFoundAndMeasuredAsMade) {
  const RenderedCase& c = GetParam();
  LeaderFileRecipe recipe;
  // The extension alone picks the container, since WriteLeaderFile gives libavformat no format
  // name.
  recipe.path = PathOf(std::string("leader.") + c.container);
  recipe.rate = c.rate;
  recipe.size = c.size;
  recipe.aspect = c.aspect;
  recipe.videoEncoder = c.videoEncoder;
  recipe.audioEncoder = c.audioEncoder;
  const Checked checked = ExpectMeasured(recipe, c.samples, c.blackAfterTwo);
  ASSERT_TRUE(checked.report);
  // The module starts each blip on the first sample of its numeral's frame.
  EXPECT_TRUE(checked.report->inSync);
  // A blip on the first sample at or after its frame's start is from 0 to just under 1 sample
  // late, and the measuring error widens that at both ends: -0.1 to 1.1 samples for kLossless.
  for (const check::BlipOffset& blip : checked.report->blips) {
    EXPECT_GT(blip.offset * recipe.sampleRate, -c.samples) << "the " << blip.numeral;
    EXPECT_LT(blip.offset * recipe.sampleRate, 1 + c.samples) << "the " << blip.numeral;
  }
}

constexpr PixelAspect kTenElevenths = *PixelAspect::Of(10, 11);

// gtest takes only letters, digits and underscores in these names and wants each one once, hence
// Mov23976Ntsc without a point.
INSTANTIATE_TEST_SUITE_P(
    Containers, RenderedFile,
    ::testing::Values(
        //           name            container  video      audio        rate               size        aspect      samples    black
        RenderedCase{"Mov23976Ntsc", "mov",     "prores",  "pcm_s24le", {24000, 1001},     {720, 480}, kTenElevenths, kLossless, 1},
        RenderedCase{"Mp4At25",      "mp4",     "libx264", "aac",       {25, 1},           {320, 180}, kSquarePixels, kAac,      1},
        RenderedCase{"Mkv2997",      "mkv",     "ffv1",    "flac",      {30000, 1001},     {320, 180}, kSquarePixels, kLossless, 1},
        RenderedCase{"Mov5994",      "mov",     "prores",  "pcm_s24le", {60000, 1001},     {320, 180}, kSquarePixels, kLossless, 2},
        RenderedCase{"Mp42997Ntsc",  "mp4",     "libx264", "aac",       {30000, 1001},     {720, 480}, kTenElevenths, kAac,      1}),
    [](const auto& param) { return std::string(param.param.name); });

struct ShiftCase {
  const char* name;
  const char* container;
  const char* audioEncoder;
  std::int64_t shift;  // samples at 48 kHz
  double samples;
};

void PrintTo(const ShiftCase& c, std::ostream* out) { *out << c.name; }

class ShiftedFile : public CheckSyncTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftedFile, ReportsTheShift) {
  const ShiftCase& c = GetParam();
  LeaderFileRecipe recipe;
  recipe.path = PathOf(std::string("shifted.") + c.container);
  // Made a std::string so that == compares the text and not two pointers.
  recipe.videoEncoder = std::string(c.container) == "mp4" ? "libx264" : "ffv1";
  recipe.audioEncoder = c.audioEncoder;
  recipe.audioShift = c.shift;
  // No row states a verdict: ExpectMeasured works it out from the shift and the rate's tolerance.
  ExpectMeasured(recipe, c.samples);
}

// At 30000/1001 a frame is 1601.6 samples.
INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftedFile,
    ::testing::Values(
        //        name              container audio   shift  samples
        ShiftCase{"OneSampleLate",  "mkv",    "flac",     1, kLossless},
        ShiftCase{"OneSampleEarly", "mkv",    "flac",    -1, kLossless},
        ShiftCase{"TenMsLate",      "mkv",    "flac",   480, kLossless},
        ShiftCase{"TenMsEarly",     "mkv",    "flac",  -480, kLossless},
        ShiftCase{"OneFrameLate",   "mkv",    "flac",  1602, kLossless},
        ShiftCase{"OneFrameEarly",  "mkv",    "flac", -1602, kLossless},
        ShiftCase{"TwoFramesEarly", "mkv",    "flac", -3203, kLossless},
        ShiftCase{"AacTenMsEarly",  "mp4",    "aac",   -480, kAac}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CheckSyncTest, FindsTheLeaderAfterFiveSecondsOfBarsAndTone) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("after-bars.mkv");
  // The lead-in carries a 1 kHz tone, the same frequency that the last test expects of the 2's
  // blip, so the check must not take the tone for a blip.
  recipe.leadInSeconds = 5;
  recipe.audioShift = -480;
  ExpectMeasured(recipe, kLossless);
}

TEST_F(CheckSyncTest, MeasuresALeaderScaledFrom1080pTo720p) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("scaled.mp4");
  recipe.rate = {25, 1};
  recipe.size = {1920, 1080};
  recipe.scaledTo = FrameSize{1280, 720};
  recipe.videoEncoder = "libx264";
  recipe.audioEncoder = "aac";
  ExpectMeasured(recipe, kAac);
}

TEST_F(CheckSyncTest, MeasuresALowBitRateH264) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("squeezed.mp4");
  recipe.size = {640, 360};
  recipe.videoEncoder = "libx264";
  recipe.videoBitRate = 100'000;
  recipe.audioEncoder = "aac";
  recipe.audioShift = 480;
  ExpectMeasured(recipe, kAac);
}

TEST_F(CheckSyncTest, MeasuresTheSoundInTheRightChannelOfAStereoTrack) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("right.mov");
  recipe.videoEncoder = "prores";
  recipe.audioEncoder = "pcm_s16le";
  recipe.channels = 2;
  recipe.leaderChannel = 1;
  // Two frames early at 30000/1001: 2 x 1601.6 = 3203.2 samples. The left channel stays silent,
  // and ExpectMeasured fails a blip reported on any channel but leaderChannel.
  recipe.audioShift = -3203;
  const Checked checked = ExpectMeasured(recipe, kLossless);
  ASSERT_TRUE(checked.report);
  EXPECT_EQ(checked.media.audio.layout, "stereo");
}

TEST_F(CheckSyncTest, MeasuresALeaderInOtherColoursCodedInFullRangeWithTheOtherMatrix) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("coloured.mkv");
  // Colours whose luma lies apart under either matrix: the check reads luma alone.
  recipe.settings = {{"wipeColor", "#e0a040"},   {"backgroundColor", "#204080"}, {"lineColor", "#ffffff"},
                   {"targetColor", "#40c0c0"}, {"numeralColor", "#ffff00"}};
  // Written with the BT.709 matrix at full range; CheckFile still passes the module's default
  // settings, so the check is not told of these colours.
  recipe.bt709 = true;
  recipe.fullRange = true;
  recipe.audioShift = 1602;
  ExpectMeasured(recipe, kLossless);
}

TEST_F(CheckSyncTest, MeasuresOnlyTheTwoWhenOnlyTheTwoIsMarked) {
  LeaderFileRecipe recipe;
  recipe.path = PathOf("two-only.mkv");
  recipe.rate = {25, 1};
  // Turns cueBlipAll off, and ExpectMeasured then wants one blip instead of seven.
  recipe.cueAll = false;
  const Checked checked = ExpectMeasured(recipe, kLossless);
  ASSERT_TRUE(checked.report);
  ASSERT_EQ(checked.report->blips.size(), 1u);
  EXPECT_EQ(checked.report->blips[0].numeral, 2);
  EXPECT_EQ(checked.report->blips[0].frequency, 1000);
  EXPECT_EQ(check::SummaryLine(*checked.report), "audio in sync at the 2");
}

}  // namespace
}  // namespace tessaly
