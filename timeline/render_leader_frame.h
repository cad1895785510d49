// The frame path: answers one frame request with the leader's frame at the
// request's time, from the host's frame cache or freshly painted.
#ifndef TIMELINE_RENDER_LEADER_FRAME_H
#define TIMELINE_RENDER_LEADER_FRAME_H

#include <cstdint>

#include "entry/leader_settings.h"

namespace tallyreel {

// request is the host's FrameRequest record; only its pixels, timeScale, time
// and destination fields are read. settings are the clip's LeaderSettings
// bytes, at any address. Any time outside the clip gives a plain black frame.
// Answers resultOk, resultMissingTarget (no pixels or destination),
// resultNoSettings, resultBadTime (a zero time scale), resultDrawFailed for a
// destination no frame may be written into (nothing is read from the cache
// then), or the compositor's failure.
std::int32_t RenderLeaderFrame(const void* context, const void* request, const void* settings);

}  // namespace tallyreel

#endif
