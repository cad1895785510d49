// The leader's timeline: what the frame at a given instant shows.
#ifndef TIMELINE_PLAN_LEADER_FRAME_H
#define TIMELINE_PLAN_LEADER_FRAME_H

#include <cstdint>
#include <optional>

#include "leader/leader_settings.h"
#include "render/leader_frame_plan.h"

namespace tallyreel {

// The numbers the timeline is indexed by.
struct LeaderInstant {
  std::int32_t second;   // 0 to 10
  double fraction;       // of that second, in [0, 1)
  std::int32_t subStep;  // thirtieth of the second, 0 to 30
};

// None for a time the clip does not contain: negative, 11 s or later, NaN.
std::optional<LeaderInstant> SplitLeaderTime(double t);

// The plan of the frame at t seconds. Reads only the settings' wipe, background,
// target and numeral colours and cueBlipOnOut; a time outside the clip is plain black.
LeaderFramePlan PlanLeaderFrame(double t, const LeaderSettings& settings);

}  // namespace tallyreel

#endif
