// The identity under which a finished frame is cached.
#ifndef TIMELINE_FRAME_KEY_H
#define TIMELINE_FRAME_KEY_H

#include <cstdint>

#include "cache/cache_key.h"
#include "host/pixels.h"
#include "leader/leader_settings.h"
#include "render/leader_frame_plan.h"

namespace tallyreel {

// The identity of a frame without a sweep: the settings' five colours, the
// plan, the destination's bounds and its pixel aspect value. Card names enter
// by address, so keys hold within one process only.
LeaderFrameKey ComputeFrameKey(const LeaderSettings& settings, const LeaderFramePlan& plan, Frix destination,
                               std::uint32_t aspect);

}  // namespace tallyreel

#endif
