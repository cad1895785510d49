#include "audio/blip_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "audio/cue_seconds.h"

namespace tallyreel {
namespace {

// The level of a blip's sample at position r of its second.
using GainFn = float (*)(const BlipGeometry&, std::int64_t r);

float FadeInGain(const BlipGeometry& g, std::int64_t r) {
  return 1.0f - static_cast<float>(std::int64_t{g.rampUpSamples} - r) / static_cast<float>(g.rampUpSamples);
}

float HoldGain(const BlipGeometry&, std::int64_t) { return 1.0f; }

float FadeOutGain(const BlipGeometry& g, std::int64_t r) {
  const std::int64_t blipEnd = std::int64_t{g.rampUpSamples} + g.holdSamples + g.rampDownSamples;
  return static_cast<float>(blipEnd - r) / static_cast<float>(g.rampDownSamples);
}

// The parts of a second, in order, each ending where the next begins. A
// null gain is silence, written as +0 whatever the sign of the tone.
constexpr std::array<GainFn, 4> kSegmentGains = {
    FadeInGain,   // fade-in   0 <= r < U
    HoldGain,     // hold      U <= r < U + H
    FadeOutGain,  // fade-out  U + H <= r < U + H + D
    nullptr,      // rest      U + H + D <= r < L
};

// The first position past each segment. Clamping into [previous end, L]
// leaves a sane plan as it is; for a plan with a ramp of 0 samples (rates
// below 200) it makes that segment empty, so its 0 / 0 gain is never taken.
std::array<std::int64_t, kSegmentGains.size()> SegmentEnds(const BlipGeometry& g) {
  const std::int64_t length = g.secondLength;
  const std::int64_t fadeInEnd = std::clamp<std::int64_t>(g.rampUpSamples, 0, length);
  const std::int64_t holdEnd = std::clamp<std::int64_t>(std::int64_t{g.rampUpSamples} + g.holdSamples, fadeInEnd, length);
  const std::int64_t fadeOutEnd =
      std::clamp<std::int64_t>(std::int64_t{g.rampUpSamples} + g.holdSamples + g.rampDownSamples, holdEnd, length);
  return {fadeInEnd, holdEnd, fadeOutEnd, length};
}

void WriteSilence(std::span<float> out) { std::fill(out.begin(), out.end(), 0.0f); }

// One sounding second from position r (0 <= r < L) for out.size() samples.
// The phase starts at r × step rather than being carried in. With the plan's
// step a widened single-precision value, r × step and the running sum are
// both exact in double, so a span that starts inside a blip continues it to
// the last bit.
void WriteSoundingSecond(const BlipGeometry& g, std::int64_t r, double step, std::span<float> out) {
  const auto ends = SegmentEnds(g);
  double theta = static_cast<double>(r) * step;
  for (std::size_t s = 0; s < kSegmentGains.size() && !out.empty(); ++s) {
    if (r >= ends[s]) continue;
    const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), static_cast<std::uint64_t>(ends[s] - r)));
    const GainFn gain = kSegmentGains[s];
    if (gain == nullptr) {
      WriteSilence(out.first(run));
    } else {
      for (std::size_t i = 0; i < run; ++i) {
        out[i] = static_cast<float>(std::sin(theta)) * gain(g, r + static_cast<std::int64_t>(i));
        theta += step;
      }
    }
    r += static_cast<std::int64_t>(run);
    out = out.subspan(run);
  }
}

}  // namespace

std::optional<BlipGeometry> BlipGeometryOf(const BlipPlan& plan) {
  constexpr float kTwoTo63 = 9223372036854775808.0f;
  if (!(plan.sampleRate >= 1.0f && plan.sampleRate < kTwoTo63)) return std::nullopt;
  return BlipGeometry{
      .secondLength = static_cast<std::int64_t>(plan.sampleRate),
      .rampUpSamples = plan.rampUpSamples,
      .holdSamples = plan.holdSamples,
      .rampDownSamples = plan.rampDownSamples,
      .phaseStep = plan.phaseStep,
  };
}

void WriteBlipSamples(const BlipGeometry& geometry, const LeaderSettings& settings, std::int64_t firstSample,
                      std::span<float> out) {
  const std::int64_t lastSilent = LastSilentSecond(settings);
  const bool octaveOn2 = settings.cueBlipAll != 0;
  const std::int64_t length = geometry.secondLength;

  // Truncating division: before the clip's start r is negative and the
  // "second" k <= 0 runs from there up to the next multiple of L, silent.
  std::int64_t k = firstSample / length;
  std::int64_t r = firstSample - k * length;

  while (!out.empty()) {
    if (k >= kFirstSecondAfterCues) {
      WriteSilence(out);  // nothing sounds again; k is not counted on, so it cannot overflow
      return;
    }
    // -L < r < L, so L - r is below 2^64 even where it is not below 2^63.
    const std::uint64_t leftInSecond = static_cast<std::uint64_t>(length) - static_cast<std::uint64_t>(r);
    const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), leftInSecond));
    if (SecondSounds(k, lastSilent)) {
      const double step = octaveOn2 && k >= kOctaveSecond ? 2.0 * geometry.phaseStep : geometry.phaseStep;
      WriteSoundingSecond(geometry, r, step, out.first(run));
    } else {
      WriteSilence(out.first(run));
    }
    out = out.subspan(run);
    ++k;
    r = 0;
  }
}

}  // namespace tallyreel
