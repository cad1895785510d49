// The audio selector's body: fills the clip's one channel with its cue blips.
#ifndef AUDIO_RENDER_BLIPS_H
#define AUDIO_RENDER_BLIPS_H

#include <cstddef>
#include <cstdint>

#include "audio/blip_plan.h"
#include "leader/leader_settings.h"

namespace tallyreel {

// sampleCount samples of the clip from firstSample (negative: before its
// start), written as floats into samples, which may sit at any address. The
// settings are a copy, taken once: a dialog edit lands between requests,
// never inside one.
struct BlipRequest {
  std::int64_t firstSample;
  std::uint32_t sampleCount;
  const BlipPlan* plan;  // the clip's plan; may be null
  std::byte* samples;    // the first channel's buffer; may be null
  LeaderSettings settings;
};

// 0 after writing sampleCount samples, and 0 for a count of 0 whatever the
// plan and buffer; resultNoAudioPlan without a usable plan or a buffer.
// Nothing is written unless the answer is 0.
std::int32_t RenderBlips(const BlipRequest& request);

}  // namespace tallyreel

#endif
