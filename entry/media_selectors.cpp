// Selectors 5 and 25: frames and samples.
#include "entry/result_codes.h"
#include "entry/selector_handlers.h"

namespace tallyreel {

std::int32_t RenderFrame(void*, void*, void*) { return resultUnsupported; }

std::int32_t RenderAudio(void*, void*, void*) { return resultUnsupported; }

}  // namespace tallyreel
