// The body of each selector the module handles. Every handler takes the raw
// arguments of the call and answers a result code.
#ifndef ENTRY_SELECTOR_HANDLERS_H
#define ENTRY_SELECTOR_HANDLERS_H

#include <cstdint>

namespace tallyreel {

using SelectorHandler = std::int32_t (*)(void* context, void* param1, void* param2);

std::int32_t StartUp(void* context, void* startupInfo, void* unused);
std::int32_t DoNothing(void* context, void* unused1, void* unused2);
std::int32_t RenderFrame(void* context, void* unused, void* frameRequest);
std::int32_t DisposePlan(void* context, void* unused, void* plan);
std::int32_t DescribeFormat(void* context, void* index, void* formatDescription);
std::int32_t RenderAudio(void* context, void* unused, void* audioRequest);
std::int32_t DescribePixelFormat(void* context, void* index, void* pixelFormatDescription);
std::int32_t AnswerProbe(void* context, void* unused1, void* unused2);
std::int32_t DescribeClip(void* context, void* unused, void* clipDescription);
std::int32_t EditSettings(void* context, void* unused, void* settingsRequest);

}  // namespace tallyreel

#endif
