// The audio selector's body: fills the first channel buffer of a host
// AudioRequest with the clip's cue blips.
#ifndef AUDIO_RENDER_BLIPS_H
#define AUDIO_RENDER_BLIPS_H

#include <cstdint>

namespace tallyreel {

// 0 after writing sampleCount samples, and 0 for a count of 0 whatever the
// buffers; resultNoSettings without settings; resultNoAudioPlan without a
// usable plan or an output buffer. Nothing is written unless the answer is 0.
// audioRequest is not null (the dispatch answers for a missing record); the
// output buffer may sit at any address. context is not used.
std::int32_t RenderBlips(const void* context, void* audioRequest);

}  // namespace tallyreel

#endif
