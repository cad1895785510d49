#include "platform/kelworkspace/workspace_utils.h"

#include <windows.h>

namespace kelworkspace::workspace {
namespace {

// The host's main window is the first visible top-level window of this
// process that no other window owns (a dialog is owned by its parent).
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

kelui::ui::UI_NodeP WorkspaceUtils::FindMainTopLevelWindow() {
  HWND found = nullptr;
  EnumWindows(TakeMainWindow, reinterpret_cast<LPARAM>(&found));
  return found != nullptr ? kelui::ui::UI_Node::ForWidget(found) : nullptr;
}

}  // namespace kelworkspace::workspace
