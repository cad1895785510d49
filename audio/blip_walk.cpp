#include "audio/blip_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "leader/leader_clock.h"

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

// The first position past each segment of a second of that length. Clamping
// into [previous end, length] leaves a sane plan as it is; for a plan with a ramp of 0 samples (rates
// below 200) it makes that segment empty, so its 0 / 0 gain is never taken.
std::array<std::int64_t, kSegmentGains.size()> SegmentEnds(const BlipGeometry& g, std::int64_t length) {
  const std::int64_t fadeInEnd = std::clamp<std::int64_t>(g.rampUpSamples, 0, length);
  const std::int64_t holdEnd = std::clamp<std::int64_t>(std::int64_t{g.rampUpSamples} + g.holdSamples, fadeInEnd, length);
  const std::int64_t fadeOutEnd =
      std::clamp<std::int64_t>(std::int64_t{g.rampUpSamples} + g.holdSamples + g.rampDownSamples, holdEnd, length);
  return {fadeInEnd, holdEnd, fadeOutEnd, length};
}

void WriteSilence(std::span<float> out) { std::fill(out.begin(), out.end(), 0.0f); }

// One sounding second of the given length from position r (0 <= r < length)
// for out.size() samples.
// The phase starts at r × step rather than being carried in. With the plan's
// step a widened single-precision value, r × step and the running sum are
// both exact in double, so a span that starts inside a blip continues it to
// the last bit.
void WriteSoundingSecond(const BlipGeometry& g, std::int64_t length, std::int64_t r, double step,
                         std::span<float> out) {
  const auto ends = SegmentEnds(g, length);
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
  const auto length = static_cast<std::int64_t>(plan.sampleRate);
  return BlipGeometry{
      .secondLength = length,
      .rampUpSamples = plan.rampUpSamples,
      .holdSamples = plan.holdSamples,
      .rampDownSamples = plan.rampDownSamples,
      .phaseStep = plan.phaseStep,
      .secondStarts = plan.secondStarts,
  };
}

void WriteBlipSamples(const BlipGeometry& geometry, const LeaderSettings& settings, std::int64_t firstSample,
                      std::span<float> out) {
  const std::int32_t lastSilent = LastSilentSecond(settings);
  const SecondStarts& starts = geometry.secondStarts;
  std::int64_t n = firstSample;

  while (!out.empty()) {
    // The second n lies in: -1 before the clip's start, the last entry for the
    // silent tail.
    const auto next = std::upper_bound(starts.begin(), starts.end(), n);
    if (next == starts.end()) {
      WriteSilence(out);  // nothing sounds again; n is not counted on, so it cannot overflow
      return;
    }
    const std::int64_t k = (next - starts.begin()) - 1;
    // *next > n, so the gap fits 64 unsigned bits wherever the two lie.
    const std::uint64_t leftInSecond = static_cast<std::uint64_t>(*next) - static_cast<std::uint64_t>(n);
    const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), leftInSecond));
    if (k >= 0 && SecondSounds(k, lastSilent)) {
      const std::int64_t start = starts[static_cast<std::size_t>(k)];
      const double step = CueIsOctaveHigher(k, settings) ? 2.0 * geometry.phaseStep : geometry.phaseStep;
      WriteSoundingSecond(geometry, *next - start, n - start, step, out.first(run));
    } else {
      WriteSilence(out.first(run));
    }
    out = out.subspan(run);
    n = *next;
  }
}

}  // namespace tallyreel
