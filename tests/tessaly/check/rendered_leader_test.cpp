// Every leader file that tessaly render writes checks in sync: each blip on
// the first sample of its numeral's frame, in every container, at every rate.
#include <cmath>

#include <gtest/gtest.h>

#include "tessaly/check/count_frames.h"
#include "tessaly/file_check/check_file.h"
#include "tests/tessaly/check/leader_file_maker.h"

namespace tessaly {
namespace {

struct RenderCase {
  const char* name;
  const char* extension;
  const char* rate;  // as render takes it
  FrameRate exactRate;
  const char* size;
  double samples;  // how far from the frame's first sample a blip may be measured
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

class RenderedLeaderTest : public testing::LeaderFileTest {
 protected:
  // Every second marked.
  static void Render(const std::string& path, const std::string& rate, const std::string& size) {
    const std::string command = "'" TESSALY_PROGRAM "' render --module '" TALLY_MODULE_PATH "' --cue-all --threads 2 --rate " +
                                rate + " --size " + size + " --out '" + path + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // With the module's default settings, as tessaly check runs it.
  FileCheck Check(const std::string& path) const {
    const Result<SettingsBytes> settings = session_->MakeSettings();
    EXPECT_TRUE(settings) << (settings ? "" : settings.why());
    return CheckFile(session_->importer(), settings ? *settings : SettingsBytes{}, path, {});
  }
};

class RenderedLeader : public RenderedLeaderTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderedLeader, ChecksInSync) {
  const RenderCase& c = GetParam();
  const std::string path = PathOf(std::string("leader") + c.extension);
  ASSERT_NO_FATAL_FAILURE(Render(path, c.rate, c.size));
  const FileCheck checked = Check(path);
  ASSERT_TRUE(checked.report) << checked.why;
  const check::SyncReport& report = *checked.report;
  EXPECT_EQ(checked.media.video.rate.timeScale, c.exactRate.timeScale);
  EXPECT_EQ(checked.media.video.rate.frameDuration, c.exactRate.frameDuration);
  EXPECT_EQ(report.picture.firstFrame, 0);
  EXPECT_TRUE(report.inSync);
  ASSERT_EQ(report.blips.size(), 7u);
  for (const check::BlipOffset& blip : report.blips) {
    EXPECT_EQ(blip.frame, check::FirstFrameOfSecond(blip.second, c.exactRate)) << "the " << blip.numeral;
    // The module starts a blip on the first sample at or after its frame's start.
    const double samples = blip.offset * checked.media.audio.sampleRate;
    EXPECT_GT(samples, -c.samples) << "the " << blip.numeral;
    EXPECT_LT(samples, 1 + c.samples) << "the " << blip.numeral;
  }
}

// Lossless sound to a tenth of a sample; AAC within half a millisecond.
constexpr double kLossless = 0.1;
constexpr double kAac = 24;

INSTANTIATE_TEST_SUITE_P(
    Files, RenderedLeader,
    ::testing::Values(
        //         name             ext     rate      exact rate       size     samples
        RenderCase{"Mov23976Ntsc",  ".mov", "23.976", {24000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mov25Ntsc",     ".mov", "25",     {25, 1},         "ntsc",  kLossless},
        RenderCase{"Mov2997Ntsc",   ".mov", "29.97",  {30000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mov5994Ntsc",   ".mov", "59.94",  {60000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mp423976Ntsc",  ".mp4", "23.976", {24000, 1001},   "ntsc",  kAac},
        RenderCase{"Mp425Ntsc",     ".mp4", "25",     {25, 1},         "ntsc",  kAac},
        RenderCase{"Mp42997Ntsc",   ".mp4", "29.97",  {30000, 1001},   "ntsc",  kAac},
        RenderCase{"Mp45994Ntsc",   ".mp4", "59.94",  {60000, 1001},   "ntsc",  kAac},
        RenderCase{"Mkv23976Ntsc",  ".mkv", "23.976", {24000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mkv25Ntsc",     ".mkv", "25",     {25, 1},         "ntsc",  kLossless},
        RenderCase{"Mkv2997Ntsc",   ".mkv", "29.97",  {30000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mkv5994Ntsc",   ".mkv", "59.94",  {60000, 1001},   "ntsc",  kLossless},
        RenderCase{"Mov29971080p",  ".mov", "29.97",  {30000, 1001},   "1080p", kLossless},
        RenderCase{"Mp429971080p",  ".mp4", "29.97",  {30000, 1001},   "1080p", kAac},
        RenderCase{"Mkv29971080p",  ".mkv", "29.97",  {30000, 1001},   "1080p", kLossless}),
    [](const auto& param) { return std::string(param.param.name); });

struct ConversionCase {
  const char* name;
  const char* rate;  // the leader's, as render takes it
  FrameRate from;
  const char* fps;   // the fps filter's
  FrameRate to;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class ConvertedLeader : public RenderedLeaderTest, public ::testing::WithParamInterface<ConversionCase> {};

// The picture through ffmpeg's fps filter, the sound untouched: each numeral
// lands on the file's frame that shows the leader's first frame of its second,
// as the filter places every frame, on the nearest frame of the new rate.
TEST_P(ConvertedLeader, PutsEveryNumeralOnTheFrameThatFirstShowsIt) {
  const ConversionCase& c = GetParam();
  const std::string leader = PathOf("leader.mov"), converted = PathOf("converted.mov");
  ASSERT_NO_FATAL_FAILURE(Render(leader, c.rate, "320x180"));
  const std::string convert = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + leader + "' -vf fps=" + c.fps +
                              " -c:v prores -c:a copy '" + converted + "'";
  ASSERT_EQ(std::system(convert.c_str()), 0) << convert;
  const FileCheck checked = Check(converted);
  ASSERT_TRUE(checked.report) << checked.why;
  const check::SyncReport& report = *checked.report;
  ASSERT_EQ(report.blips.size(), 7u);
  bool inSync = true;
  for (const check::BlipOffset& blip : report.blips) {
    const std::int64_t source = check::FirstFrameOfSecond(blip.second, c.from);
    const std::int64_t frame = std::llround(static_cast<double>(source) * c.to.timeScale * c.from.frameDuration /
                                            (static_cast<double>(c.to.frameDuration) * c.from.timeScale));
    EXPECT_EQ(blip.frame, frame) << "the " << blip.numeral;
    // The blip stays on the source frame's first sample; the frame that shows it moved.
    const double expected = static_cast<double>(source) * c.from.frameDuration / c.from.timeScale -
                            static_cast<double>(frame) * c.to.frameDuration / c.to.timeScale;
    const double samples = (blip.offset - expected) * checked.media.audio.sampleRate;
    EXPECT_GT(samples, -kLossless) << "the " << blip.numeral;
    EXPECT_LT(samples, 1 + kLossless) << "the " << blip.numeral;
    inSync = inSync && std::abs(expected) <= report.tolerance;
  }
  EXPECT_EQ(report.inSync, inSync);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, ConvertedLeader,
    ::testing::Values(
        //             name             rate      from            fps           to
        ConversionCase{"From2997To23976", "29.97",  {30000, 1001}, "24000/1001", {24000, 1001}},
        ConversionCase{"From2997To25",    "29.97",  {30000, 1001}, "25",         {25, 1}},
        ConversionCase{"From23976To2997", "23.976", {24000, 1001}, "30000/1001", {30000, 1001}},
        ConversionCase{"From25To2997",    "25",     {25, 1},       "30000/1001", {30000, 1001}},
        ConversionCase{"From2997To5994",  "29.97",  {30000, 1001}, "60000/1001", {60000, 1001}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tessaly
