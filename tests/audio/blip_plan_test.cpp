/*
 * Checks the numbers MakeBlipPlan and ClipAudioDuration derive from a sample rate and a picture
 * rate: segment lengths, phase step, second starts and clip length. Expected values are compared
 * exactly, since truncation and single-precision rounding are part of the result. Rates that
 * cannot be used must give zeros throughout. Each case makes its own plan, so the tests share no
 * state.
 */
#include "audio/blip_plan.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace tallyreel {
namespace {

// One ramp value serves both fades. At 48000 Hz, 0.005 s is 240 samples, 0.04 s is 1920 and 11 s
// is 528000.
struct PlanCase {
  float rate;
  std::int32_t ramp, hold;
  std::int64_t clipSamples;
};

TEST(BlipPlan, FollowsTheSampleRate) {
  const PlanCase cases[] = {
      // rate     ramp  hold  clip samples
      {48000.0f,  240,  1920, 528000},
      {44100.0f,  220,  1764, 485100},  // 220.5 truncated
      {32000.0f,  160,  1280, 352000},
      {1.0f,      0,    0,    11},
      // The length is multiplied in single precision: in double these give
      // 13580246 and 36666665.
      {1234567.875f, 6172, 49382, 13580247},
      {3333333.25f,  16666, 133333, 36666664},
  };
  for (const PlanCase& c : cases) {
    const BlipPlan plan = MakeBlipPlan(c.rate, {30000, 1001});
    EXPECT_EQ(plan.sampleRate, c.rate);
    EXPECT_EQ(plan.rampUpSamples, c.ramp) << c.rate;
    EXPECT_EQ(plan.rampDownSamples, c.ramp) << c.rate;
    EXPECT_EQ(plan.holdSamples, c.hold) << c.rate;
    EXPECT_EQ(ClipAudioDuration(c.rate), c.clipSamples) << c.rate;
  }
}

// The seconds are aligned to the picture's frames once, when the clip is described.
TEST(BlipPlan, CarriesTheSecondsAlignedToThePicturesFrames) {
  struct Case {
    float rate;
    PictureRate picture;
    // A start between two samples goes to the later one: 3.003 s at 44100 Hz is 132432.3 samples,
    // so 132433.
    std::int64_t second3, second9;
  };
  const Case cases[] = {
      // rate     picture         second 3   second 9
      {48000.0f,  {30, 1},        144000,    432000},
      {48000.0f,  {30000, 1001},  144144,    432432},  // frames 90 and 270
      {44100.0f,  {30000, 1001},  132433,    397297},
      {48000.0f,  {0, 1},         144000,    432000},  // no usable frame: on the clock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " at " << c.picture.timeScale << "/" << c.picture.frameDuration);
    const BlipPlan plan = MakeBlipPlan(c.rate, c.picture);
    EXPECT_EQ(plan.secondStarts[0], 0);
    EXPECT_EQ(plan.secondStarts[3], c.second3);
    EXPECT_EQ(plan.secondStarts[9], c.second9);
  }
}

// The division must be done in float and widened afterwards; dividing in double would change the
// low bits.
TEST(BlipPlan, PhaseStepIsTheSinglePrecisionQuotientWidened) {
  EXPECT_EQ(MakeBlipPlan(48000.0f, {30, 1}).phaseStep, 0.13089969754219055);
  EXPECT_EQ(MakeBlipPlan(44100.0f, {30, 1}).phaseStep, static_cast<double>(6283.1855f / 44100.0f));
}

TEST(BlipPlan, UnusableRatesGiveTheSilentPlan) {
  // 0.999 gives no whole sample a second, and 2.0e8 over 11 s is 2.2 x 10^9 samples, more than 32
  // bits hold.
  const float rates[] = {0.0f, 0.999f, -1.0f, -48000.0f, std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::max(), 2.0e8f};
  for (float rate : rates) {
    const BlipPlan plan = MakeBlipPlan(rate, {30, 1});
    EXPECT_EQ(plan.sampleRate, 0.0f) << rate;
    EXPECT_EQ(plan.phaseStep, 0.0) << rate;
    EXPECT_EQ(plan.rampUpSamples, 0) << rate;
    EXPECT_EQ(plan.holdSamples, 0) << rate;
    EXPECT_EQ(plan.rampDownSamples, 0) << rate;
    EXPECT_EQ(plan.secondStarts, SecondStarts{}) << rate;
    EXPECT_EQ(ClipAudioDuration(rate), 0) << rate;
  }
}

TEST(BlipPlan, TheLargestUsableRateStillFitsThirtyTwoBits) {
  const float rate = 195000000.0f;  // 11 s of it is just below 2^31 samples
  // The silent plan's length of 0 would pass the upper limit, so this check shows that the rate is
  // accepted. 11 s of it is 2145000000 samples.
  EXPECT_GT(ClipAudioDuration(rate), 0);
  EXPECT_LE(ClipAudioDuration(rate), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace tallyreel
