// Selectors 5 and 25: frames and samples.
#include <variant>

#include "entry/media_requests.h"
#include "entry/selector_handlers.h"

namespace tallyreel {

std::int32_t RenderFrame(void*, void*, void* frameRequest) {
  const auto read = ReadFrameRequest(frameRequest);
  // The request lives inside the local variant, which outlasts the render call. When get_if finds
  // no request, the variant holds the code, so the get below cannot throw.
  if (const auto* request = std::get_if<LeaderFrameRequest>(&read)) return RenderLeaderFrame(*request);
  return std::get<ResultCode>(read);
}

std::int32_t RenderAudio(void*, void*, void* audioRequest) {
  const auto read = ReadBlipRequest(audioRequest);
  if (const auto* request = std::get_if<BlipRequest>(&read)) return RenderBlips(*request);
  return std::get<ResultCode>(read);
}

}  // namespace tallyreel
