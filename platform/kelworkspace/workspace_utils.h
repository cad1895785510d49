// The host's workspace: its windows, as far as dialogs need them.
#ifndef KELWORKSPACE_WORKSPACE_UTILS_H
#define KELWORKSPACE_WORKSPACE_UTILS_H

#include "platform/kelui/nodes.h"

#if defined(_WIN32)
#if defined(kelworkspace_EXPORTS)
#define KELWORKSPACE_API __declspec(dllexport)
#else
#define KELWORKSPACE_API __declspec(dllimport)
#endif
#else
#define KELWORKSPACE_API __attribute__((visibility("default")))
#endif

namespace kelworkspace::workspace {

class KELWORKSPACE_API WorkspaceUtils {
 public:
  // The node of the host's main top-level window (the first visible
  // top-level main window of the application), or null when there is none.
  static kelui::ui::UI_NodeP FindMainTopLevelWindow();
};

}  // namespace kelworkspace::workspace

#endif
