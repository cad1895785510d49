// The host's main window that tessaly settings opens the module's dialog
// over, on the build's window system.
#ifndef TESSALY_COMMANDS_SETTINGS_WINDOW_H
#define TESSALY_COMMANDS_SETTINGS_WINDOW_H

#include <memory>

#include "tessaly/base/result.h"
#include "tessaly/cli/command_line.h"

namespace tessaly {

// Shown while it lives, with the window system started for it.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
};

// Why not where nobody could answer the dialog: no display or desktop, or
// (Qt) a platform without a screen and no --screenshot.
Result<std::unique_ptr<SettingsWindow>> OpenSettingsWindow(const CommandLine& line);

}  // namespace tessaly

#endif
