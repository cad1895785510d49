#include <windows.h>
#include <commdlg.h>

#include <string>

#include "platform/kelcore/wide_text.h"
#include "platform/toolbench/color_picker_person.h"

namespace toolbench::internal {
namespace {

// The system's colour dialog has no title of its own to set; its hook gives it ours.
UINT_PTR CALLBACK TitleHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto& chooser = *reinterpret_cast<const CHOOSECOLORW*>(lParam);
    const auto* title = reinterpret_cast<const std::wstring*>(chooser.lCustData);
    if (!title->empty()) SetWindowTextW(dialog, title->c_str());
  }
  return 0;
}

}  // namespace

// A COLORREF holds red in its lowest byte, as the settings do. Where the
// process has no desktop the dialog cannot open, and that cancels.
std::optional<std::uint32_t> AskPerson(const char* title, std::uint32_t initial) {
  static COLORREF custom[16] = {};
  const std::wstring caption = kelcore::text::WideFromUtf8(title != nullptr ? title : "");
  CHOOSECOLORW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = GetActiveWindow();
  chooser.rgbResult = initial & 0xFFFFFF;
  chooser.lpCustColors = custom;
  chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
  chooser.lpfnHook = TitleHook;
  chooser.lCustData = reinterpret_cast<LPARAM>(&caption);
  if (!ChooseColorW(&chooser)) return std::nullopt;
  return static_cast<std::uint32_t>(chooser.rgbResult & 0xFFFFFF);
}

}  // namespace toolbench::internal
