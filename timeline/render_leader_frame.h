// The frame path: answers one frame request with the leader's frame at the
// request's time, from the host's frame cache or freshly painted.
#ifndef TIMELINE_RENDER_LEADER_FRAME_H
#define TIMELINE_RENDER_LEADER_FRAME_H

#include <cstdint>

#include "entry/leader_settings.h"

namespace tallyreel {

// request is the host's FrameRequest record; only its pixels, timeScale, time
// and destination fields are read. Any time outside the clip gives a plain
// black frame. Answers resultOk, resultMissingTarget (no pixels or
// destination), resultNoSettings, resultBadTime (a zero time scale), or the
// compositor's failure.
std::int32_t RenderLeaderFrame(const void* context, const void* request, const LeaderSettings* settings);

}  // namespace tallyreel

#endif
