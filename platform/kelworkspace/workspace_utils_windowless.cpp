#include "platform/kelworkspace/workspace_utils.h"

namespace kelworkspace::workspace {

// No window system is built in, so the host has no window to own a dialog.
kelui::ui::UI_NodeP WorkspaceUtils::FindMainTopLevelWindow() { return nullptr; }

}  // namespace kelworkspace::workspace
