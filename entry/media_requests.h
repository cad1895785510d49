// The requests of selectors 5 and 25, read once from the host's records:
// what the frame path and the blip generator take instead of the records.
#ifndef ENTRY_MEDIA_REQUESTS_H
#define ENTRY_MEDIA_REQUESTS_H

#include <variant>

#include "audio/render_blips.h"
#include "base/result_codes.h"
#include "timeline/render_leader_frame.h"

namespace tallyreel {

// From a FrameRequest record (not null): its time, time scale, destination
// and a copy of the settings it points to (any address). resultMissingTarget
// without pixels or a destination, before anything else is read, then
// resultNoSettings without settings.
std::variant<LeaderFrameRequest, ResultCode> ReadFrameRequest(const void* record);

// From an AudioRequest record (not null): resultNoSettings without settings.
// A request for no samples reads nothing more; otherwise the first sample,
// the plan, the first channel's buffer (none without the channel array) and a
// copy of the settings (any address).
std::variant<BlipRequest, ResultCode> ReadBlipRequest(const void* record);

}  // namespace tallyreel

#endif
