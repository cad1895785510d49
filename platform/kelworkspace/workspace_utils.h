// The host's workspace: its windows, as far as dialogs need them.
#ifndef KELWORKSPACE_WORKSPACE_UTILS_H
#define KELWORKSPACE_WORKSPACE_UTILS_H

#include "platform/kelui/nodes.h"

namespace kelworkspace::workspace {

class __attribute__((visibility("default"))) WorkspaceUtils {
 public:
  // The node of the host's main top-level window (the first visible
  // top-level main window of the application), or null when there is none.
  static kelui::ui::UI_NodeP FindMainTopLevelWindow();
};

}  // namespace kelworkspace::workspace

#endif
