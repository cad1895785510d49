#include "audio/blip_plan.h"

#include <cmath>
#include <limits>

#include "leader/leader_clock.h"

namespace tallyreel {
namespace {

constexpr float kClipSeconds = static_cast<float>(kLeaderSeconds);
// 2 pi x 1000 rounded to single precision: the phase of a 1 kHz tone per second.
constexpr float kRadiansPerSecond1kHz = 6283.1855f;

// The clip's length in samples must fit the host's 32-bit truncation, and a
// second must hold at least one sample; anything else has no meaningful plan.
bool IsUsableRate(float sampleRate) {
  if (!std::isfinite(sampleRate) || sampleRate < 1.0f) return false;
  return sampleRate * kClipSeconds < static_cast<float>(std::numeric_limits<std::int32_t>::max());
}

}  // namespace

BlipPlan MakeBlipPlan(float sampleRate, PictureRate pictureRate) {
  if (!IsUsableRate(sampleRate)) return BlipPlan{0.0f, 0.0, 0, 0, 0, {}};
  const double rate = sampleRate;
  const auto ramp = static_cast<std::int32_t>(std::trunc(rate * 0.005));
  return BlipPlan{
      .sampleRate = sampleRate,
      .phaseStep = static_cast<double>(kRadiansPerSecond1kHz / sampleRate),
      .rampUpSamples = ramp,
      .holdSamples = static_cast<std::int32_t>(std::trunc(rate * 0.04)),
      .rampDownSamples = ramp,
      .secondStarts = AlignSecondStarts(pictureRate, static_cast<std::int64_t>(sampleRate)),
  };
}

std::int64_t ClipAudioDuration(float sampleRate) {
  if (!IsUsableRate(sampleRate)) return 0;
  return static_cast<std::int32_t>(sampleRate * kClipSeconds);
}

}  // namespace tallyreel
