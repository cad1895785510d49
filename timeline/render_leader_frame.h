// The frame path: answers one frame request with the leader's frame at the
// request's time, from the host's frame cache or freshly painted.
#ifndef TIMELINE_RENDER_LEADER_FRAME_H
#define TIMELINE_RENDER_LEADER_FRAME_H

#include <cstdint>

#include "host/pixels.h"
#include "leader/leader_settings.h"

namespace tallyreel {

// One frame asked for: the instant time / timeScale seconds, drawn into
// destination with a copy of the clip's settings, taken once so that the
// plan, the cache key and the pixels agree even if the dialog writes a colour
// meanwhile.
struct LeaderFrameRequest {
  std::int32_t time;
  std::int32_t timeScale;
  Frix destination;  // not null
  LeaderSettings settings;
};

// Any time outside the clip gives a plain black frame. Answers resultOk,
// resultBadTime (a zero time scale), resultDrawFailed for a destination no
// frame may be written into (nothing is read from the cache then), or the
// compositor's failure.
std::int32_t RenderLeaderFrame(const LeaderFrameRequest& request);

}  // namespace tallyreel

#endif
