// The host's windows where the window system is Qt's: a process without Qt
// Widgets has none.
#include "platform/kelcore/library.h"
#include "platform/kelworkspace/qt_part_linux.h"
#include "platform/kelworkspace/workspace_utils.h"

namespace kelworkspace::workspace {

kelui::ui::UI_NodeP WorkspaceUtils::FindMainTopLevelWindow() {
  auto* qt = static_cast<internal::QtWorkspace*>(kelcore::module::WindowSystemPart(
      "kelworkspace_qt", "kelworkspace_qt_workspace", reinterpret_cast<const void*>(&FindMainTopLevelWindow)));
  kelui::ui::NativeView window = qt != nullptr ? qt->MainTopLevelWindow() : nullptr;
  return window != nullptr ? kelui::ui::UI_Node::ForWidget(window) : nullptr;
}

}  // namespace kelworkspace::workspace
