// The per-clip audio plan, made from the host's sample rate by selector 37.
#ifndef ENTRY_BLIP_PLAN_H
#define ENTRY_BLIP_PLAN_H

#include <cstdint>

namespace tallyreel {

struct BlipPlan {
  float sampleRate;           // 0 when the host's rate was unusable
  double phaseStep;           // radians per sample of a 1 kHz tone
  std::int32_t rampUpSamples;
  std::int32_t holdSamples;
  std::int32_t rampDownSamples;
};

// A rate below 1, above the largest one whose 11-second length fits 32 bits,
// infinite or NaN gives the silent plan: every field 0.
BlipPlan MakeBlipPlan(float sampleRate);

// The clip's length in samples as the host is told it: 0 for an unusable rate.
std::int64_t ClipAudioDuration(float sampleRate);

}  // namespace tallyreel

#endif
