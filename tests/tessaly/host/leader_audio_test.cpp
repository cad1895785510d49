// The sound track as tessaly writes it from the real module.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "audio/blip_walk.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/commands/commands.h"
#include "tessaly/session/host_session.h"

namespace tessaly {
namespace {

// Returns the samples of the file at path and fills info, or gives an empty vector after a
// recorded failure when the file won't open. EXPECT with an early return is used because a fatal
// assertion needs a function returning void. The buffer holds one float per frame, which fits a
// mono file.
std::vector<float> ReadWav(const std::string& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (file == nullptr) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// At 30000/1001 the 2 is first shown by frame 270, which starts at 9.009 s:
// sample 432432 at 48000 Hz.
TEST(LeaderAudio, DefaultsGiveOneBlipOnTheTwoExactlyAsTheGeneratorWalksIt) {
  const auto session = HostSession::Open(TALLY_MODULE_PATH, kDefaultCacheBytes);
  ASSERT_TRUE(session) << session.why();
  const Result<SettingsBytes> settings = (*session)->MakeSettings();
  ASSERT_TRUE(settings) << settings.why();
  const auto path = std::filesystem::temp_directory_path() / ("tally-leader-" + std::to_string(getpid()) + ".wav");
  const FrameRate rate{30000, 1001};
  // A level of 0 dB is a gain of 1, so the samples can match the generator's bit for bit.
  const Result<void> written = WriteLeaderAudio(**session, *settings, rate, 48000.0f, 0, path.string());
  ASSERT_TRUE(written) << written.why();

  SF_INFO info{};
  const std::vector<float> samples = ReadWav(path.string(), info);
  // Removed before the checks, so a fatal assertion that ends the test early does not leave the
  // file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // 528000 samples at 48000 Hz are 11 seconds. The check is fatal because the indexing below
  // relies on the size.
  ASSERT_EQ(samples.size(), 528000u);

  constexpr std::size_t kBlipStart = 432432, kBlipLength = 2400;
  // Compared as bits because a float comparison would accept -0 too.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(samples[kBlipStart]), 0u);  // exactly +0
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool inBlip = i >= kBlipStart && i < kBlipStart + kBlipLength;
    if (!inBlip) {
      ASSERT_EQ(samples[i], 0.0f) << "sample " << i;
    } else if (i != kBlipStart) {
      ASSERT_NE(samples[i], 0.0f) << "sample " << i;
    }
  }

  // The same requests the host made, answered by the generator itself.
  tallyreel::LeaderSettings leader;
  // These are the same bytes as the generator's own struct; copying them avoids viewing the byte
  // array through an unrelated type.
  std::memcpy(&leader, settings->data(), sizeof leader);
  const auto geometry = tallyreel::BlipGeometryOf(tallyreel::MakeBlipPlan(48000.0f, {rate.timeScale, rate.frameDuration}));
  ASSERT_TRUE(geometry);
  std::vector<float> expected(samples.size());
  // Each chunk is asked for by the absolute position of its first sample, and min shortens the
  // final one where the length is not a multiple of the chunk size.
  for (std::size_t first = 0; first < expected.size(); first += kAudioChunkSamples) {
    const std::size_t count = std::min<std::size_t>(kAudioChunkSamples, expected.size() - first);
    tallyreel::WriteBlipSamples(*geometry, leader, static_cast<std::int64_t>(first),
                                std::span<float>(expected).subspan(first, count));
  }
  // This is stricter than comparing floats, as it also tells +0 from -0 in the silence.
  EXPECT_EQ(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(float)), 0);
}

// The WAV stays the module's mono track; --pop-level lowers each sample by its gain.
TEST(LeaderAudio, ThePopLevelLowersEverySampleOfTheWav) {
  const auto session = HostSession::Open(TALLY_MODULE_PATH, kDefaultCacheBytes);
  ASSERT_TRUE(session) << session.why();
  const Result<SettingsBytes> settings = (*session)->MakeSettings();
  ASSERT_TRUE(settings) << settings.why();
  const FrameRate rate{25, 1};
  const auto folder = std::filesystem::temp_directory_path() / ("tally-level-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Writes the track at one level and reads it back. The level names the file, such as
  // -20.000000.wav.
  const auto written = [&](double level) {
    const std::string path = (folder / (std::to_string(level) + ".wav")).string();
    const Result<void> done = WriteLeaderAudio(**session, *settings, rate, 48000.0f, level, path);
    EXPECT_TRUE(done) << done.why();
    SF_INFO info{};
    std::vector<float> samples = ReadWav(path, info);
    EXPECT_EQ(info.channels, 1);
    return samples;
  };
  const std::vector<float> full = written(0);
  for (const double level : {-20.0, -6.0, -96.0}) {
    SCOPED_TRACE(level);
    const std::vector<float> lowered = written(level);
    ASSERT_EQ(lowered.size(), full.size());
    // -20 gives a gain of 0.1, -6 about 0.501 and -96 about 0.0000158.
    const double gain = std::pow(10.0, level / 20);
    // The product is formed in double and rounded once to float. Equality is exact, so scaling
    // with a float gain could fail here.
    for (std::size_t i = 0; i < full.size(); ++i)
      ASSERT_EQ(lowered[i], static_cast<float>(full[i] * gain)) << "sample " << i;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessaly
