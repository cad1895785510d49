/*
 * Runs RenderClipAudio against FakeEntry, which serves the module's calls with the real blip plan
 * and generator and notes in the FakeModule behind the context pointer what it was asked. The
 * tests read the written file back through libsndfile and compare it bit for bit with what the
 * generator gives when called directly for the same requests. Other tests make one call fail, or
 * pass input that cannot be written, and look at the message, the calls made and the files left
 * behind. The fixture gives each test a folder of its own, so a plain listing shows anything left
 * over.
 */
#include "tessaly/audio/render_clip_audio.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/blip_plan.h"
#include "audio/blip_walk.h"
#include "entry/selector_handlers.h"
#include "leader/leader_settings.h"
#include "platform/tessaly_sdk/records.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// Whole frames per second, where each cue begins on its second.
constexpr FrameRate kRate = {30, 1};

// A module double: the real plan and generator behind selectors 37, 25 and 9,
// with one chosen call made to fail.
struct FakeModule {
  // Equals none of the selectors FakeEntry handles, so a module fails nothing until a test sets
  // this.
  std::int32_t failSelector = -1;
  // Counted from 1 and per selector: 50 fails the fiftieth call of failSelector and lets the 49
  // before it through.
  int failOnCall = 1;
  std::int32_t failAnswer = 0;

  // Counts refused calls too. An empty map means the module was not entered at all.
  std::map<std::int32_t, int> calls;
  // First sample and sample count of the render requests in the order they came, a failed one
  // included.
  std::vector<std::pair<std::int64_t, std::uint32_t>> audioRequests;
  // Owned here while the clip record holds only the bare pointer, so the plan has to live until
  // selDisposePlan.
  std::unique_ptr<tallyreel::BlipPlan> plan;
  // Kept apart from plan, which is empty after disposal. It is compared as an address and not
  // dereferenced.
  const void* madePlan = nullptr;
  const void* disposedPlan = nullptr;
};

// The context must be a FakeModule. The call is counted before the failure is decided, so
// failOnCall and the counter agree on the first call being 1.
std::int32_t FakeEntry(std::int32_t selector, void* context, void*, void* param2) {
  auto& module = *static_cast<FakeModule*>(context);
  const int call = ++module.calls[selector];
  const bool fail = selector == module.failSelector && call == module.failOnCall;
  switch (selector) {
    case selDescribeClip: {
      // Refuses before a plan exists, so there is nothing for the caller to dispose of.
      if (fail) return module.failAnswer;
      namespace clip = records::ClipDescription;
      const float rate = records::Read<clip::sampleRate>(param2);
      const tallyreel::PictureRate picture{records::Read<clip::timeScale>(param2), records::Read<clip::frameDuration>(param2)};
      module.plan = std::make_unique<tallyreel::BlipPlan>(tallyreel::MakeBlipPlan(rate, picture));
      module.madePlan = module.plan.get();
      records::Write<clip::audioDuration>(param2, tallyreel::ClipAudioDuration(rate));
      records::Write<clip::privateData>(param2, module.plan.get());
      return 0;
    }
    case selRenderAudio:
      // Noted ahead of the failure check, so the list also shows the request that was refused.
      module.audioRequests.emplace_back(records::Read<records::AudioRequest::firstSample>(param2),
                                        records::Read<records::AudioRequest::sampleCount>(param2));
      // On failure the generator does not run and the caller's buffer stays as it was handed in.
      return fail ? module.failAnswer : tallyreel::RenderAudio(nullptr, nullptr, param2);
    case selDisposePlan:
      module.disposedPlan = param2;
      // The plan goes even when the answer is a failure, so a refused disposal does not keep it
      // alive.
      module.plan.reset();
      return fail ? module.failAnswer : 0;
    default:
      return 3;
  }
}

// The length comes from the destination, so LeaderSettings must be trivially copyable and at least
// as long as LeaderSettingsBytes.
LeaderSettingsBytes BytesOf(const tallyreel::LeaderSettings& settings) {
  LeaderSettingsBytes bytes;
  std::memcpy(bytes.data(), &settings, bytes.size());
  return bytes;
}

struct CloseSoundFile {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

struct Wav {
  // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
  SF_INFO info{};
  std::vector<float> samples;
};

// A file that does not open is recorded as a failure and comes back with no samples; a fatal
// assertion cannot be used in a function that returns a value. The caller's check of the sample
// count then stops the test.
Wav ReadWav(const fs::path& path) {
  Wav wav;
  std::unique_ptr<SNDFILE, CloseSoundFile> file(sf_open(path.string().c_str(), SFM_READ, &wav.info));
  if (!file) {
    ADD_FAILURE() << "cannot open " << path << ": " << sf_strerror(nullptr);
    return wav;
  }
  // Sized for one channel, where frames and samples are the same number. sf_read_float counts
  // samples, not frames.
  wav.samples.resize(static_cast<std::size_t>(wav.info.frames));
  EXPECT_EQ(sf_read_float(file.get(), wav.samples.data(), wav.info.frames), wav.info.frames);
  return wav;
}

class RenderClipAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and a random number keep runs that go on at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() /
           ("render_clip_audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The order of a directory listing is unspecified, so comparing it with a list works only
  // because the tests expect one file or none.
  std::vector<fs::path> FilesInDir() const {
    return {fs::directory_iterator(dir_), fs::directory_iterator()};
  }

  fs::path dir_;
};

// Both cases write to the same path, so the second one also shows that an existing file is
// replaced.
TEST_F(RenderClipAudioTest, WritesTheTrackExactlyAsTheModuleRendersIt) {
  struct Case {
    const char* name;
    tallyreel::LeaderSettings settings;
    std::vector<std::int64_t> blipSeconds;
  };
  tallyreel::LeaderSettings everySecond = tallyreel::kDefaultLeaderSettings;
  everySecond.cueBlipAll = 1;
  const Case cases[] = {
      {"defaults",           tallyreel::kDefaultLeaderSettings, {9}},
      {"every second start", everySecond,                       {3, 4, 5, 6, 7, 8, 9}},
  };
  // Samples in one second at 48000 Hz, so second 9 begins at sample 432000.
  constexpr std::int64_t L = 48000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / "leader.wav";
    FakeModule module;
    const Result<void> written = RenderClipAudio(FakeEntry, &module, BytesOf(c.settings), kRate, 48000.0f, 0, path.string());
    ASSERT_TRUE(written) << written.why();
    EXPECT_EQ(module.disposedPlan, module.madePlan);
    EXPECT_EQ(module.calls[selDisposePlan], 1);
    EXPECT_EQ(FilesInDir(), std::vector<fs::path>{path});

    const Wav wav = ReadWav(path);
    EXPECT_EQ(wav.info.channels, 1);
    EXPECT_EQ(wav.info.samplerate, 48000);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // The clip lasts 11 seconds: 11 * 48000 = 528000 samples.
    ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(11 * L));

    // The same requests, asked of the generator directly at the clip's rate, give the file's bits.
    const auto geometry = tallyreel::BlipGeometryOf(tallyreel::MakeBlipPlan(48000.0f, {kRate.timeScale, kRate.frameDuration}));
    ASSERT_TRUE(geometry.has_value());
    std::vector<float> expected;
    // Replays the requests in order. Each must begin where the samples gathered so far end, which
    // rules out gaps, overlaps and a start other than 0.
    for (const auto& [first, count] : module.audioRequests) {
      ASSERT_EQ(first, static_cast<std::int64_t>(expected.size()));
      ASSERT_LE(count, kAudioChunkSamples);
      std::vector<float> span(count);
      tallyreel::WriteBlipSamples(*geometry, c.settings, first, span);
      expected.insert(expected.end(), span.begin(), span.end());
    }
    ASSERT_EQ(expected.size(), wav.samples.size());
    // Compares bits, since a comparison of floats would take -0.0 for 0.0.
    EXPECT_EQ(std::memcmp(expected.data(), wav.samples.data(), expected.size() * sizeof(float)), 0);

    // Marks where sound is allowed: 2400 samples, or 50 ms, from the start of each blip. For
    // second 9 that is 432000 to 434399.
    std::vector<bool> inBlip(wav.samples.size(), false);
    for (const std::int64_t k : c.blipSeconds) {
      for (std::int64_t n = k * L; n < k * L + 2400; ++n) inBlip[static_cast<std::size_t>(n)] = true;
      // The bit pattern has to be that of +0.0; -0.0 would fail here.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(wav.samples[static_cast<std::size_t>(k * L)]), 0u) << "second " << k;
    }
    // Finding no sound outside the blips would also hold for a silent file, so the sounding
    // samples are counted too: 2399 for one blip, 16793 for seven.
    std::size_t sounding = 0;
    for (std::size_t n = 0; n < wav.samples.size(); ++n) {
      if (wav.samples[n] != 0.0f) {
        ++sounding;
        ASSERT_TRUE(inBlip[n]) << "sound outside a blip at " << n;
      }
    }
    EXPECT_EQ(sounding, c.blipSeconds.size() * 2399);  // all but each blip's first sample
  }
}

TEST_F(RenderClipAudioTest, AFailedSelectorIsReportedAndNoFileClaimsSuccess) {
  struct Case {
    std::int32_t selector;
    int onCall;
    std::int32_t answer;
    const char* message;
    // None when describing failed, as no plan was made. One in the other cases, so a failed render
    // still has its plan disposed of.
    int disposals;
  };
  // The row with call 50 relies on the clip taking at least 50 render requests. With fewer, the
  // failure would not occur and the export would succeed.
  const Case cases[] = {
      // selector         call  answer  message                                   disposals
      {selDescribeClip,   1,    9,      "selector 37 (describe clip) answered 9",  0},
      {selRenderAudio,    1,    6,      "selector 25 (render audio) answered 6",   1},
      {selRenderAudio,    50,   5,      "selector 25 (render audio) answered 5",   1},
      {selDisposePlan,    1,    10,     "selector 9 (dispose plan) answered 10",   1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path path = dir_ / "leader.wav";
    { std::ofstream(path) << "an earlier export"; }
    // A fresh module for each case, so that the call counts start from nothing.
    FakeModule module;
    module.failSelector = c.selector;
    module.failOnCall = c.onCall;
    module.failAnswer = c.answer;
    const Result<void> written =
        RenderClipAudio(FakeEntry, &module, BytesOf(tallyreel::kDefaultLeaderSettings), kRate, 48000.0f, 0, path.string());
    ASSERT_FALSE(written);
    EXPECT_NE(written.why().find(c.message), std::string::npos) << written.why();
    EXPECT_EQ(module.calls[selDisposePlan], c.disposals);
    if (c.selector == selRenderAudio) {
      EXPECT_EQ(module.calls[selRenderAudio], c.onCall);  // nothing asked after the failure
    }

    // No partial or temporary file may stay beside the earlier export, whose text is then checked
    // to be unchanged.
    EXPECT_EQ(FilesInDir(), std::vector<fs::path>{path});
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier export");
  }
}

TEST_F(RenderClipAudioTest, RefusesWhatCannotBeWrittenBeforeAskingTheModule) {
  struct Case {
    const char* name;
    float rate;
    fs::path path;
    const char* message;
  };
  // A NaN compares false with everything, so a test for rate <= 0 alone would let it through.
  // 3.0e9 is above 2147483647, the most a 32-bit int holds, and libsndfile takes the rate as an
  // int.
  const Case cases[] = {
      {"rate 0",            0.0f,                                      dir_ / "a.wav",         "sample rate"},
      {"negative rate",     -48000.0f,                                 dir_ / "a.wav",         "sample rate"},
      {"rate not a number", std::numeric_limits<float>::quiet_NaN(),   dir_ / "a.wav",         "sample rate"},
      {"rate beyond int",   3.0e9f,                                    dir_ / "a.wav",         "sample rate"},
      {"missing folder",    48000.0f,                                  dir_ / "no" / "a.wav",  "cannot create"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeModule module;
    const Result<void> written =
        RenderClipAudio(FakeEntry, &module, BytesOf(tallyreel::kDefaultLeaderSettings), kRate, c.rate, 0, c.path.string());
    ASSERT_FALSE(written);
    EXPECT_NE(written.why().find(c.message), std::string::npos) << written.why();
    // Not even the describe call was made, so there is no plan to dispose of.
    EXPECT_TRUE(module.calls.empty());
    EXPECT_TRUE(FilesInDir().empty());
  }
}

}  // namespace
}  // namespace tessaly
