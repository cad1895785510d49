/*
 * Runs the audio render selector on requests laid out byte by byte in memory, and checks which
 * floats it writes and which result it returns. A test builds a HostRequest, may spoil or patch
 * part of it, and calls Render. Where a signal is expected, the first channel is held against what
 * WriteBlipSamples gives for the same plan, settings and start position. Both channels are filled
 * with a marker first, so a sample written as silence can be told from one left alone. The record
 * holds pointers into the HostRequest, so a change to its plan, settings bytes or channel array is
 * seen by the next Render.
 */
#include "audio/render_blips.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/blip_walk.h"
#include "base/result_codes.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"
#include "tests/audio/blip_reference.h"

namespace tallyreel {
namespace {

namespace records = host::records;
namespace request = host::records::AudioRequest;

// Must differ from 0.0f, or a sample rendered as silence would pass for one that was never
// written.
constexpr float kMarker = -1234.5f;
constexpr std::size_t kSamples = 64;
constexpr std::size_t kSlack = 8;  // marked floats behind the span, which must stay

// A host-laid request over its own buffers; the settings sit at an odd
// address, as nothing promises the host aligns them.
struct HostRequest {
  std::array<std::byte, request::size> record{};
  // The extra byte leaves room for the settings to start at index 1, so every offset into them is
  // shifted by one.
  std::array<std::byte, sizeof(LeaderSettings) + 1> settingsBytes{};
  std::vector<float> first = std::vector<float>(kSamples + kSlack, kMarker);
  std::vector<float> second = std::vector<float>(kSamples + kSlack, kMarker);
  // Members are initialised in declaration order, so this must stay below the two vectors whose
  // data it takes. A copied HostRequest would still point into the original's buffers; pass it by
  // reference.
  std::array<float*, 2> channels{first.data(), second.data()};
  BlipPlan plan = testing::PlanOf(48000.0f, 240, 1920);

  HostRequest(std::int64_t firstSample, std::uint32_t count, const LeaderSettings& settings) {
    // Fields that are not written below keep 0xA5 instead of a harmless-looking zero.
    record.fill(std::byte{0xA5});
    std::memcpy(settingsBytes.data() + 1, &settings, sizeof settings);
    records::Write<request::firstSample>(record.data(), firstSample);
    records::Write<request::sampleCount>(record.data(), count);
    records::Write<request::channelBuffers>(record.data(), channels.data());
    records::Write<request::plan>(record.data(), &plan);
    records::Write<request::settings>(record.data(), settingsBytes.data() + 1);
  }
  std::int32_t Render() { return RenderAudio(nullptr, nullptr, record.data()); }
};

bool AllMarked(const float* begin, const float* end) {
  for (const float* p = begin; p != end; ++p) {
    if (std::bit_cast<std::uint32_t>(*p) != std::bit_cast<std::uint32_t>(kMarker)) return false;
  }
  return true;
}

bool AllMarked(const std::vector<float>& buffer) { return AllMarked(buffer.data(), buffer.data() + buffer.size()); }

TEST(RenderBlips, WritesTheWalkIntoTheFirstChannelOnly) {
  const LeaderSettings settings = testing::CueSettings(true, true);
  // The span covers samples 431980 to 432043, so it straddles 432000, nine seconds at 48000
  // samples a second: 20 samples lie before that point and 44 from it on.
  HostRequest host(9 * 48000 - 20, kSamples, settings);
  const auto recordBefore = host.record;
  ASSERT_EQ(host.Render(), resultOk);

  std::vector<float> expected(kSamples);
  WriteBlipSamples(*BlipGeometryOf(host.plan), settings, 9 * 48000 - 20, expected);
  EXPECT_EQ(testing::FirstBitDifference(std::vector<float>(host.first.begin(), host.first.begin() + kSamples), expected), "");
  EXPECT_TRUE(AllMarked(host.first.data() + kSamples, host.first.data() + host.first.size()));
  EXPECT_TRUE(AllMarked(host.second));
  EXPECT_EQ(host.record, recordBefore);
}

TEST(RenderBlips, ReadsTheSettingsOnEveryRequest) {
  // A single sample, 300 past the nine-second point, where the signal is non-zero while the cue is
  // on; a position where it crosses zero would prove nothing.
  HostRequest host(9 * 48000 + 300, 1, testing::CueSettings(true, false));
  ASSERT_EQ(host.Render(), resultOk);
  EXPECT_NE(host.first[0], 0.0f);

  // Patches the settings behind the pointer the record already holds. The record itself is
  // unchanged, so the second render turns silent only if the settings are read anew.
  host.settingsBytes[1 + offsetof(LeaderSettings, cueBlipOn2)] = std::byte{0};
  ASSERT_EQ(host.Render(), resultOk);
  // Compares bits because -0.0f == 0.0f would hold, and silence has to be positive zero.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(host.first[0]), 0u);
}

TEST(RenderBlips, ZeroSamplesWritesNothingEvenWithoutBuffers) {
  HostRequest host(9 * 48000, 0, kDefaultLeaderSettings);
  EXPECT_EQ(host.Render(), resultOk);
  EXPECT_TRUE(AllMarked(host.first));
  // The pointers are taken away one after another and not put back, so the last render has neither
  // a channel array nor a plan. With 64 samples instead of none, each of these nulls is answered
  // with resultNoAudioPlan.
  host.channels[0] = nullptr;
  EXPECT_EQ(host.Render(), resultOk);
  records::Write<request::channelBuffers>(host.record.data(), nullptr);
  EXPECT_EQ(host.Render(), resultOk);
  records::Write<request::plan>(host.record.data(), nullptr);
  EXPECT_EQ(host.Render(), resultOk);
  EXPECT_TRUE(AllMarked(host.second));
}

// The channel array and the samples at odd addresses, and a span longer than
// the generator's working chunk: the same samples land, byte for byte.
TEST(RenderBlips, WritesIntoBuffersAtAnyAddress) {
  constexpr std::uint32_t kLong = 3000;
  const LeaderSettings settings = testing::CueSettings(true, true);
  HostRequest host(9 * 48000 - 20, kLong, settings);
  // One guard byte on each side of the samples: they start at index 1, which is misaligned for
  // float, and the first and last bytes must still be 0x5A afterwards.
  std::vector<std::byte> samples(kLong * sizeof(float) + 2, std::byte{0x5A});
  std::array<std::byte, 2 * sizeof(float*) + 1> channelBytes{};
  std::byte* const out = samples.data() + 1;
  // Copied as bytes because the slot is misaligned for a pointer. The second channel's entry stays
  // null, which is fine as only the first is written.
  std::memcpy(channelBytes.data() + 1, &out, sizeof out);
  records::Write<request::channelBuffers>(host.record.data(), reinterpret_cast<float**>(channelBytes.data() + 1));
  ASSERT_EQ(host.Render(), resultOk);

  std::vector<float> expected(kLong);
  WriteBlipSamples(*BlipGeometryOf(host.plan), settings, 9 * 48000 - 20, expected);
  EXPECT_EQ(std::memcmp(out, expected.data(), kLong * sizeof(float)), 0);
  EXPECT_EQ(samples.front(), std::byte{0x5A});
  EXPECT_EQ(samples.back(), std::byte{0x5A});
}

// Positions past INT64_MAX do not exist: the samples there are silence.
TEST(RenderBlips, ASpanReachingTheLastPositionIsSilentWithoutOverflow) {
  // Only the first four samples have a position, INT64_MAX - 3 to INT64_MAX. For the other 60,
  // adding the index to the first position would overflow.
  HostRequest host(std::numeric_limits<std::int64_t>::max() - 3, kSamples, testing::CueSettings(true, true));
  ASSERT_EQ(host.Render(), resultOk);
  for (std::size_t i = 0; i < kSamples; ++i) ASSERT_EQ(std::bit_cast<std::uint32_t>(host.first[i]), 0u) << i;
  EXPECT_TRUE(AllMarked(host.first.data() + kSamples, host.first.data() + host.first.size()));
}

TEST(RenderBlips, RefusesIncompleteRequestsWithoutWriting) {
  struct Case {
    const char* name;
    // Runs on a finished request, so it can change the record or whatever the record points to.
    void (*spoil)(HostRequest&);
    std::int32_t result;
  };
  const Case cases[] = {
      {"null settings",         [](HostRequest& h) { records::Write<request::settings>(h.record.data(), nullptr); },
                                resultNoSettings},
      {"null settings and plan", [](HostRequest& h) { records::Write<request::settings>(h.record.data(), nullptr);
                                                      // With both missing, the settings decide the result,
                                                      // which pins the order of the two checks.
                                                      records::Write<request::plan>(h.record.data(), nullptr); },
                                resultNoSettings},
      {"null plan",             [](HostRequest& h) { records::Write<request::plan>(h.record.data(), nullptr); },
                                resultNoAudioPlan},
      {"null channel array",    [](HostRequest& h) { records::Write<request::channelBuffers>(h.record.data(), nullptr); },
                                resultNoAudioPlan},
      {"null first buffer",     [](HostRequest& h) { h.channels[0] = nullptr; },
                                resultNoAudioPlan},
      {"all-zero plan (L = 0)", [](HostRequest& h) { h.plan = BlipPlan{}; },
                                resultNoAudioPlan},
      {"rate below 1",          [](HostRequest& h) { h.plan.sampleRate = 0.5f; },
                                resultNoAudioPlan},
      {"rate not a number",     [](HostRequest& h) { h.plan.sampleRate = std::numeric_limits<float>::quiet_NaN(); },
                                resultNoAudioPlan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new request for each case, so that one spoiled field cannot hide behind another. The count
    // must not be zero, since an empty span succeeds even without a plan or buffers.
    HostRequest host(9 * 48000, kSamples, kDefaultLeaderSettings);
    c.spoil(host);
    EXPECT_EQ(host.Render(), c.result);
    EXPECT_TRUE(AllMarked(host.first));
    EXPECT_TRUE(AllMarked(host.second));
  }
}

}  // namespace
}  // namespace tallyreel
