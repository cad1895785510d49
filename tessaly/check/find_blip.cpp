/*
 * Locates a blip in two stages, coarse then fine. Each channel's stretch is traced once per
 * template for the level of that template's tone, and the loudest trace that rose out of quiet is
 * the one candidate. The candidate's rise, moved from stretch to channel positions, centres a
 * waveform match over the whole channel, which yields the onset with its fraction. A last likeness
 * test turns away sounds that share the tone but not the waveform. Nothing is kept between calls.
 */
#include "tessaly/check/find_blip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly::check {
namespace {

// A blip starts from quiet...
constexpr double kQuietBefore = 0.25;
// Both counts are steps of the level trace, about a millisecond each: 44 samples at 44100 Hz.
constexpr int kQuietMilliseconds = 40;
constexpr int kQuietSeen = 5;
// ...and it is the blip's waveform, not noise in its band: the samples
// correlate with the module's blip at least this well.
constexpr double kLeastLikeness = 0.5;

// The lag may be negative or run past the end: only the overlap is summed, and no overlap gives 0.
// The sum is not normalised, so it grows with level.
double Correlate(std::span<const float> samples, std::int64_t lag, std::span<const float> shape) {
  double sum = 0;
  const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(shape.size()),
                                                  static_cast<std::int64_t>(samples.size()) - lag);
  for (std::int64_t i = std::max<std::int64_t>(0, -lag); i < end; ++i)
    sum += static_cast<double>(samples[static_cast<std::size_t>(lag + i)]) * shape[static_cast<std::size_t>(i)];
  return sum;
}

// How alike the samples from `lag` on and the shape are: their correlation
// over the shape's length, 1 for the same waveform at any level.
double Likeness(std::span<const float> samples, std::int64_t lag, std::span<const float> shape) {
  // Both energies cover the same overlap as the correlation, so a blip cut off by the end of the
  // samples is not marked down for its missing part. An inverted waveform scores below 0.
  double energy = 0, shapeEnergy = 0;
  const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(shape.size()),
                                                  static_cast<std::int64_t>(samples.size()) - lag);
  for (std::int64_t i = std::max<std::int64_t>(0, -lag); i < end; ++i) {
    const double sample = samples[static_cast<std::size_t>(lag + i)], expected = shape[static_cast<std::size_t>(i)];
    energy += sample * sample;
    shapeEnergy += expected * expected;
  }
  const double scale = std::sqrt(energy * shapeEnergy);
  return scale > 0 ? Correlate(samples, lag, shape) / scale : 0.0;
}

// The lag where the waveform matches best, near the tone's rise, refined to
// a fraction of a sample through the parabola over its neighbours.
double MatchWaveform(std::span<const float> samples, std::int64_t rise, int sampleRate, std::span<const float> shape) {
  // From 10 ms before the rise to 20 ms after: 480 and 960 samples at 48000 Hz.
  const std::int64_t before = sampleRate / 100, after = sampleRate / 50;
  std::int64_t best = rise;
  double bestValue = -1;
  for (std::int64_t lag = rise - before; lag <= rise + after; ++lag) {
    const double value = Correlate(samples, lag, shape);
    if (value > bestValue) bestValue = value, best = lag;
  }
  const double left = Correlate(samples, best - 1, shape), right = Correlate(samples, best + 1, shape);
  const double curvature = left - 2 * bestValue + right;
  // Correlations of 8, 10 and 9 give a curvature of -3 and a fraction of 0.17, towards the larger
  // neighbour. The clamp matters when the best lag is at the edge of the search, where a neighbour
  // outside may be higher still.
  const double fraction = curvature < 0 ? 0.5 * (left - right) / curvature : 0.0;
  return static_cast<double>(best) + std::clamp(fraction, -0.5, 0.5);
}

}  // namespace

ToneTrace TraceTone(std::span<const float> samples, int sampleRate, int frequency) {
  const auto window = static_cast<std::int64_t>(sampleRate / 200);
  const auto hop = std::max<std::int64_t>(1, sampleRate / 1000);
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
  std::vector<double> levels;
  for (std::int64_t start = 0; start + window <= static_cast<std::int64_t>(samples.size()); start += hop) {
    double s1 = 0, s2 = 0;
    for (std::int64_t i = start; i < start + window; ++i) {
      const double s0 = samples[static_cast<std::size_t>(i)] + coefficient * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A full-scale sine sums to about half the window's length, so this scaling makes it 1.
    // Rounding can leave the power just below 0, hence the floor before the root.
    levels.push_back(2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(window));
  }
  // A stretch shorter than one window yields level 0, which FindBlip rejects as too quiet.
  if (levels.empty()) return {};
  const double peak = *std::max_element(levels.begin(), levels.end());
  const auto rise = std::find_if(levels.begin(), levels.end(), [peak](double level) { return level >= peak / 3; });
  const std::ptrdiff_t risen = rise - levels.begin();
  // The windows of the 5 ms just before the rise hold some of it.
  const std::ptrdiff_t overlap = window / hop;
  const auto quietFrom = levels.begin() + std::max<std::ptrdiff_t>(0, risen - overlap - kQuietMilliseconds);
  const auto quietTo = levels.begin() + std::max<std::ptrdiff_t>(0, risen - overlap);
  // With an overlap of 5, a rise at step 60 checks steps 15 to 54, and one at step 9 fails for
  // having only 4 before it. Without that minimum, an empty range would count as quiet.
  const bool fromQuiet = risen - overlap >= kQuietSeen &&
                         std::all_of(quietFrom, quietTo, [peak](double level) { return level < peak * kQuietBefore; });
  return {risen * hop, peak, fromQuiet};
}

std::optional<BlipOnset> FindBlip(const std::vector<std::vector<float>>& channels, int sampleRate, std::int64_t first,
                                  std::int64_t last, std::span<const BlipTemplate> templates) {
  struct Loudest {
    std::size_t channel;
    const BlipTemplate* shape;
    ToneTrace trace;
  };
  std::optional<Loudest> loudest;
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const std::int64_t size = static_cast<std::int64_t>(channels[c].size());
    const std::int64_t begin = std::clamp<std::int64_t>(first, 0, size), end = std::clamp<std::int64_t>(last, 0, size);
    const std::span<const float> stretch(channels[c].data() + begin, static_cast<std::size_t>(end - begin));
    for (const BlipTemplate& shape : templates) {
      ToneTrace trace = TraceTone(stretch, sampleRate, shape.frequency);
      // The trace counts from the stretch's start; the match below needs a position in the
      // channel.
      trace.rise += begin;
      // On equal levels the earlier channel, then the earlier template, stays.
      if (trace.level >= kQuietestTone && trace.fromQuiet && (!loudest || trace.level > loudest->trace.level))
        loudest = Loudest{c, &shape, trace};
    }
  }
  if (!loudest) return std::nullopt;
  const std::span<const float> channel = channels[loudest->channel];
  const double onset = MatchWaveform(channel, loudest->trace.rise, sampleRate, loudest->shape->samples);
  // Only the loudest candidate is tested; when it fails, no quieter one is tried.
  if (Likeness(channel, std::llround(onset), loudest->shape->samples) < kLeastLikeness) return std::nullopt;
  return BlipOnset{onset, static_cast<int>(loudest->channel), loudest->shape->frequency, loudest->trace.level};
}

}  // namespace tessaly::check
