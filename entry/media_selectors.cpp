// Selectors 5 and 25: frames and samples.
#include "audio/render_blips.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"
#include "timeline/render_leader_frame.h"

namespace tallyreel {

namespace records = host::records;

std::int32_t RenderFrame(void* context, void*, void* frameRequest) {
  return RenderLeaderFrame(context, frameRequest, records::Read<records::FrameRequest::settings>(frameRequest));
}

std::int32_t RenderAudio(void* context, void*, void* audioRequest) { return RenderBlips(context, audioRequest); }

}  // namespace tallyreel
