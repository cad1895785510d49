#include "entry/dispatch.h"

#include <algorithm>
#include <array>

#include "entry/result_codes.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"

namespace tallyreel {
namespace {

struct SelectorRow {
  std::uint32_t selector;
  SelectorHandler handler;
};

constexpr std::array kSelectorTable = {
    SelectorRow{selStartup,             StartUp},
    SelectorRow{selNoOp,                DoNothing},
    SelectorRow{selRenderFrame,         RenderFrame},
    SelectorRow{selDisposePlan,         DisposePlan},
    SelectorRow{selDescribeFormat,      DescribeFormat},
    SelectorRow{selRenderAudio,         RenderAudio},
    SelectorRow{selDescribePixelFormat, DescribePixelFormat},
    SelectorRow{selProbe,               AnswerProbe},
    SelectorRow{selDescribeClip,        DescribeClip},
    SelectorRow{selEditSettings,        EditSettings},
};

}  // namespace

std::int32_t DispatchSelector(std::int32_t selector, void* context, void* param1, void* param2) {
  // Compared unsigned, so every negative selector is simply unknown.
  const auto number = static_cast<std::uint32_t>(selector);
  const auto row = std::find_if(kSelectorTable.begin(), kSelectorTable.end(),
                                [number](const SelectorRow& r) { return r.selector == number; });
  if (row == kSelectorTable.end()) return resultUnsupported;
  return row->handler(context, param1, param2);
}

std::int32_t DoNothing(void*, void*, void*) { return resultOk; }

std::int32_t AnswerProbe(void*, void*, void*) { return resultProbeAnswer; }

}  // namespace tallyreel
