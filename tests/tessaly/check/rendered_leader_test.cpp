// Every leader file that tessaly render writes checks in sync: each blip on
// the first sample of its numeral's frame, in every container, at every rate.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/file_check/check_file.h"
#include "tests/tessaly/check/expected_count.h"
#include "tests/tessaly/check/leader_file_maker.h"

namespace tessaly {
namespace {

struct Rate {
  const char* name;    // in the case's name
  const char* option;  // as render takes it
  FrameRate exact;
};

struct Container {
  const char* name;
  const char* extension;
  double samples;      // how far from where it was put a blip may be measured
  std::int64_t clock;  // timestamps a second the container keeps; 0: the rate's own
  const char* small;   // the least size its codec takes, or about it
  bool standardDefinition;  // whether it tags the pixel aspect of an NTSC frame
  bool takes11988;
};

struct RenderCase {
  std::string name;
  Rate rate;
  Container container;
  const char* size;
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

// What render writes unless told otherwise.
constexpr int kSampleRate = 48000;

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

// Each count second's numeral on the first frame that starts at or after the
// second, and its blip on the first sample at or after that frame's start.
TEST_P(RenderedLeader, ChecksInSync) {
  const RenderCase& c = GetParam();
  const FrameRate rate = c.rate.exact;
  const std::string path = PathOf(std::string("leader") + c.container.extension);
  ASSERT_NO_FATAL_FAILURE(Render(path, c.rate.option, c.size));
  const FileCheck checked = Check(path);
  ASSERT_TRUE(checked.report) << checked.why;
  const check::SyncReport& report = *checked.report;
  EXPECT_EQ(checked.media.video.rate.timeScale, rate.timeScale);
  EXPECT_EQ(checked.media.video.rate.frameDuration, rate.frameDuration);
  ASSERT_EQ(checked.media.audio.sampleRate, kSampleRate);
  EXPECT_EQ(report.picture.firstFrame, 0);
  EXPECT_TRUE(report.inSync);
  ASSERT_EQ(report.blips.size(), 7u);
  for (std::size_t i = 0; i < report.blips.size(); ++i) {
    const check::BlipOffset& blip = report.blips[i];
    // Seconds 3 to 9 count the 8 down to the 2.
    const int second = 3 + static_cast<int>(i);
    SCOPED_TRACE("second " + std::to_string(second));
    EXPECT_EQ(blip.second, second);
    EXPECT_EQ(blip.numeral, 11 - second);
    EXPECT_EQ(blip.frame, testing::ExpectedFirstFrame(second, rate));
    EXPECT_NEAR(blip.onsetSample, static_cast<double>(testing::ExpectedBlipSample(second, rate, kSampleRate)),
                c.container.samples);
    EXPECT_NEAR(blip.offset * kSampleRate, testing::ExpectedBlipLag(second, rate, kSampleRate, c.container.clock),
                c.container.samples);
  }
}

// Lossless sound to a tenth of a sample; AAC within half a millisecond.
constexpr double kLossless = 0.1;
constexpr double kAac = 24;

constexpr Rate kRate23976{"23976", "23.976", {24000, 1001}};
constexpr Rate kRate2997{"2997", "29.97", {30000, 1001}};

constexpr Rate kRates[] = {
    //  name     option    exact
    kRate23976,
    {"24",     "24",     {24, 1}},
    {"25",     "25",     {25, 1}},
    kRate2997,
    {"30",     "30",     {30, 1}},
    {"47952",  "47.952", {48000, 1001}},
    {"48",     "48",     {48, 1}},
    {"50",     "50",     {50, 1}},
    {"5994",   "59.94",  {60000, 1001}},
    {"60",     "60",     {60, 1}},
    {"11988",  "119.88", {120000, 1001}},
    {"120",    "120",    {120, 1}},
};

// DNx in MXF codes nothing below 256 x 120, tags every picture square, and
// leaves out 119.88.
//                        name   ext     samples    clock  small      SD     119.88
constexpr Container kMov{"Mov", ".mov", kLossless, 0,     "128x72",  true,  true};
constexpr Container kMp4{"Mp4", ".mp4", kAac,      0,     "128x72",  true,  true};
constexpr Container kMkv{"Mkv", ".mkv", kLossless, 1000,  "128x72",  true,  true};
constexpr Container kMxf{"Mxf", ".mxf", kLossless, 0,     "256x144", false, false};

bool Takes(const Container& container, const Rate& rate) {
  return container.takes11988 || !(rate.exact.timeScale == 120000 && rate.exact.frameDuration == 1001);
}

// Every rate in every container at a small size, where the check works as at
// any other; standard definition, coded with BT.601 and tagged with its pixel
// aspect, once in each container that tags it; one leader as render writes
// it by default.
std::vector<RenderCase> RenderCases() {
  std::vector<RenderCase> cases;
  for (const Container& container : {kMov, kMp4, kMkv, kMxf}) {
    for (const Rate& rate : kRates)
      if (Takes(container, rate)) cases.push_back({std::string(container.name) + rate.name, rate, container, container.small});
    if (container.standardDefinition)
      cases.push_back({std::string(container.name) + kRate23976.name + "Ntsc", kRate23976, container, "ntsc"});
  }
  cases.push_back({"Mov29971080p", kRate2997, kMov, "1080p"});
  cases.push_back({"Mxf29971080p", kRate2997, kMxf, "1080p"});  // DNxHD 220
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, RenderedLeader, ::testing::ValuesIn(RenderCases()),
                         [](const auto& param) { return param.param.name; });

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
  ASSERT_EQ(checked.media.audio.sampleRate, kSampleRate);
  ASSERT_EQ(report.blips.size(), 7u);
  bool inSync = true;
  for (const check::BlipOffset& blip : report.blips) {
    const std::int64_t source = testing::ExpectedFirstFrame(blip.second, c.from);
    const std::int64_t frame = std::llround(static_cast<double>(source) * c.to.timeScale * c.from.frameDuration /
                                            (static_cast<double>(c.to.frameDuration) * c.from.timeScale));
    EXPECT_EQ(blip.frame, frame) << "the " << blip.numeral;
    // The blip stays on the sample where render put it; the frame that shows it moved.
    const double expected =
        static_cast<double>(testing::ExpectedBlipSample(blip.second, c.from, kSampleRate)) / kSampleRate -
        static_cast<double>(frame) * c.to.frameDuration / c.to.timeScale;
    EXPECT_NEAR(blip.offset * kSampleRate, expected * kSampleRate, kLossless) << "the " << blip.numeral;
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
