#include "entry/dispatch.h"

#include <algorithm>
#include <array>

#include "base/result_codes.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"

namespace tallyreel {
namespace {

// Whether the handler reads or writes a host record through param2; a host
// that leaves such a record out gets resultNoRecord and nothing is touched.
enum class Record : bool { none, required };

struct SelectorRow {
  std::uint32_t selector;
  SelectorHandler handler;
  Record param2;
};

constexpr std::array kSelectorTable = {
    SelectorRow{selStartup,             StartUp,             Record::none},  // a null StartupInfo is skipped
    SelectorRow{selNoOp,                DoNothing,           Record::none},
    SelectorRow{selRenderFrame,         RenderFrame,         Record::required},
    SelectorRow{selDisposePlan,         DisposePlan,         Record::none},  // a null plan is nothing to free
    SelectorRow{selDescribeFormat,      DescribeFormat,      Record::required},
    SelectorRow{selRenderAudio,         RenderAudio,         Record::required},
    SelectorRow{selDescribePixelFormat, DescribePixelFormat, Record::required},
    SelectorRow{selProbe,               AnswerProbe,         Record::none},
    SelectorRow{selDescribeClip,        DescribeClip,        Record::required},
    SelectorRow{selEditSettings,        EditSettings,        Record::required},
};

}  // namespace

std::int32_t DispatchSelector(std::int32_t selector, void* context, void* param1, void* param2) {
  // Compared unsigned, so every negative selector is simply unknown.
  const auto number = static_cast<std::uint32_t>(selector);
  const auto row = std::find_if(kSelectorTable.begin(), kSelectorTable.end(),
                                [number](const SelectorRow& r) { return r.selector == number; });
  if (row == kSelectorTable.end()) return resultUnsupported;
  if (row->param2 == Record::required && param2 == nullptr) return resultNoRecord;
  return row->handler(context, param1, param2);
}

std::int32_t DoNothing(void*, void*, void*) { return resultOk; }

std::int32_t AnswerProbe(void*, void*, void*) { return resultProbeAnswer; }

}  // namespace tallyreel
