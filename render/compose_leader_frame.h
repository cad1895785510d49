// Paints one frame of the leader into a host buffer, layer by layer.
#ifndef RENDER_COMPOSE_LEADER_FRAME_H
#define RENDER_COMPOSE_LEADER_FRAME_H

#include <cstdint>

#include "host/pixels.h"
#include "leader/leader_settings.h"
#include "render/leader_frame_plan.h"

namespace tallyreel {

// resultOk, resultDrawFailed when the drawing context cannot be built, or the
// image step's failure.
std::int32_t ComposeLeaderFrame(Frix frame, const LeaderFramePlan& plan, const LeaderSettings& settings);

}  // namespace tallyreel

#endif
