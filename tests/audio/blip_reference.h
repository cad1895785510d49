// For the blip tests: plans from the documented numbers and a plain
// sample-by-sample reading of the blip formulas, kept apart from the walk.
#ifndef TESTS_AUDIO_BLIP_REFERENCE_H
#define TESTS_AUDIO_BLIP_REFERENCE_H

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/blip_plan.h"
#include "leader/leader_settings.h"

namespace tallyreel::testing {

// A picture of whole frames per second: every second starts on k x L.
inline constexpr PictureRate kWholeFrames = {30, 1};

// A plan as selector 37 would make it from these numbers; a rate that gives
// no whole second of samples has its seconds all at 0.
inline BlipPlan PlanOf(float rate, std::int32_t ramp, std::int32_t hold, PictureRate picture = kWholeFrames) {
  const bool countable = rate >= 1.0f && rate < 9223372036854775808.0f;
  const std::int64_t second = countable ? static_cast<std::int64_t>(rate) : 0;
  return BlipPlan{rate, static_cast<double>(6283.1855f / rate), ramp, hold, ramp, AlignSecondStarts(picture, second)};
}

// The plan numbers as selector 37 derives them, for rates with no documented row.
inline BlipPlan PlanFromRate(float rate, PictureRate picture = kWholeFrames) {
  return PlanOf(rate, static_cast<std::int32_t>(static_cast<double>(rate) * 0.005),
                static_cast<std::int32_t>(static_cast<double>(rate) * 0.04), picture);
}

inline LeaderSettings CueSettings(bool cueBlipOn2, bool cueBlipAll) {
  LeaderSettings settings = kDefaultLeaderSettings;
  settings.cueBlipOn2 = cueBlipOn2 ? 1 : 0;
  settings.cueBlipAll = cueBlipAll ? 1 : 0;
  return settings;
}

// The walk as it stands for a picture of whole frames per second, whatever
// the plan's picture rate says. Sample n >= 0 lies in second n / L at r = n % L; everything before the
// clip's start is silent. The phase is r × step at the request's first
// sample, 0 at each second's first sample, and summed step by step between.
inline std::vector<float> ReferenceBlips(const BlipPlan& plan, const LeaderSettings& settings,
                                         std::int64_t first, std::int64_t count) {
  const auto L = static_cast<std::int64_t>(plan.sampleRate);
  const std::int64_t U = plan.rampUpSamples, H = plan.holdSamples, D = plan.rampDownSamples;
  const std::int64_t T = settings.cueBlipAll ? 2 : settings.cueBlipOn2 ? 8 : 10;
  std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
  double theta = 0.0;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t n = first + i;
    if (n < 0) continue;
    const std::int64_t k = n / L, r = n % L;
    const double step = settings.cueBlipAll && k >= 9 ? 2.0 * plan.phaseStep : plan.phaseStep;
    theta = (i == 0 || r == 0) ? static_cast<double>(r) * step : theta + step;
    if (k <= T || k >= 10) continue;
    const float tone = static_cast<float>(std::sin(theta));
    float& sample = out[static_cast<std::size_t>(i)];
    if (r < U) {
      sample = tone * (1.0f - static_cast<float>(U - r) / static_cast<float>(plan.rampUpSamples));
    } else if (r < U + H) {
      sample = tone;
    } else if (r < U + H + D) {
      sample = tone * (static_cast<float>(U + H + D - r) / static_cast<float>(plan.rampDownSamples));
    }
  }
  return out;
}

// Index and bits of the first sample that differs in its bits, or "" when none does.
inline std::string FirstBitDifference(const std::vector<float>& actual, const std::vector<float>& expected) {
  if (actual.size() != expected.size()) return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const auto a = std::bit_cast<std::uint32_t>(actual[i]), e = std::bit_cast<std::uint32_t>(expected[i]);
    if (a != e) {
      char text[128];
      std::snprintf(text, sizeof text, "sample %zu: %a (0x%08x) against %a (0x%08x)", i, static_cast<double>(actual[i]),
                    static_cast<unsigned>(a), static_cast<double>(expected[i]), static_cast<unsigned>(e));
      return text;
    }
  }
  return "";
}

}  // namespace tallyreel::testing

#endif
