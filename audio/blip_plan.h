// The per-clip audio plan, made by selector 37 from the host's sample rate
// and the picture's frame rate.
#ifndef AUDIO_BLIP_PLAN_H
#define AUDIO_BLIP_PLAN_H

#include <cstdint>

#include "audio/cue_alignment.h"

namespace tallyreel {

struct BlipPlan {
  float sampleRate;           // 0 when the host's rate was unusable
  double phaseStep;           // radians per sample of a 1 kHz tone
  std::int32_t rampUpSamples;
  std::int32_t holdSamples;
  std::int32_t rampDownSamples;
  SecondStarts secondStarts;  // aligned to the picture's frames once, not on every request
};

// A rate below 1, above the largest one whose 11-second length fits 32 bits,
// infinite or NaN gives the silent plan: every field 0.
BlipPlan MakeBlipPlan(float sampleRate, PictureRate pictureRate);

// The clip's length in samples as the host is told it: 0 for an unusable rate.
std::int64_t ClipAudioDuration(float sampleRate);

}  // namespace tallyreel

#endif
