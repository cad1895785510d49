// The sound track as tessaly writes it from the real module.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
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
  const Result<void> written = WriteLeaderAudio(**session, *settings, rate, 48000.0f, 0, path.string());
  ASSERT_TRUE(written) << written.why();

  SF_INFO info{};
  const std::vector<float> samples = ReadWav(path.string(), info);
  std::filesystem::remove(path);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  ASSERT_EQ(samples.size(), 528000u);

  constexpr std::size_t kBlipStart = 432432, kBlipLength = 2400;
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
  std::memcpy(&leader, settings->data(), sizeof leader);
  const auto geometry = tallyreel::BlipGeometryOf(tallyreel::MakeBlipPlan(48000.0f, {rate.timeScale, rate.frameDuration}));
  ASSERT_TRUE(geometry);
  std::vector<float> expected(samples.size());
  for (std::size_t first = 0; first < expected.size(); first += kAudioChunkSamples) {
    const std::size_t count = std::min<std::size_t>(kAudioChunkSamples, expected.size() - first);
    tallyreel::WriteBlipSamples(*geometry, leader, static_cast<std::int64_t>(first),
                                std::span<float>(expected).subspan(first, count));
  }
  EXPECT_EQ(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace tessaly
