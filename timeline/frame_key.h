// The text key under which finished frames and image masks are cached.
#ifndef TIMELINE_FRAME_KEY_H
#define TIMELINE_FRAME_KEY_H

#include <cstdint>

#include "entry/leader_settings.h"
#include "host/core.h"
#include "host/pixels.h"
#include "timeline/leader_frame_plan.h"

namespace tallyreel {

// 36 lower-case hexadecimal digits in groups 8-4-4-4-12 and a 0 byte.
struct LeaderFrameKey {
  char text[37];
};
static_assert(sizeof(LeaderFrameKey) == 37);

// The 16 bytes of the guid as the key text, high nibble first.
LeaderFrameKey FormatKeyText(const kelcore::utility::Guid& guid);

// The identity of a frame without a sweep: the settings' five colours, the
// plan, the destination's bounds and its pixel aspect value. Card names enter
// by address, so keys hold within one process only.
LeaderFrameKey ComputeFrameKey(const LeaderSettings& settings, const LeaderFramePlan& plan, Frix destination,
                               std::uint32_t aspect);

}  // namespace tallyreel

#endif
