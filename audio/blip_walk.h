// The cue-blip generator's sample walk: any span of the clip's one audio
// channel, computed from the clip's plan and settings alone.
#ifndef AUDIO_BLIP_WALK_H
#define AUDIO_BLIP_WALK_H

#include <cstdint>
#include <optional>
#include <span>

#include "audio/blip_plan.h"
#include "audio/cue_alignment.h"
#include "leader/leader_settings.h"

namespace tallyreel {

// The plan's numbers in the form the walk uses them.
struct BlipGeometry {
  std::int64_t secondLength;     // L: the plan's rate truncated, at least 1
  std::int32_t rampUpSamples;    // U
  std::int32_t holdSamples;      // H
  std::int32_t rampDownSamples;  // D
  double phaseStep;              // S: radians per sample of a 1 kHz tone
  SecondStarts secondStarts;     // where each second, and so its blip, begins
};

// Empty when the plan's rate gives no whole sample per second (below 1, NaN,
// or beyond what 64 bits can count).
std::optional<BlipGeometry> BlipGeometryOf(const BlipPlan& plan);

// Writes out.size() samples, the first at firstSample (negative: before the
// clip's start). Keeps no state, so spans may be asked for in any order.
void WriteBlipSamples(const BlipGeometry& geometry, const LeaderSettings& settings,
                      std::int64_t firstSample, std::span<float> out);

}  // namespace tallyreel

#endif
