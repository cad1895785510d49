// The host's main window that tessaly settings opens the module's dialog
// over, on the build's window system.
#ifndef TESSALY_SETTINGS_WINDOW_H
#define TESSALY_SETTINGS_WINDOW_H

#include <memory>
#include <string>

#include "tessaly/commands.h"

namespace tessaly {

// Shown while it lives, with the window system started for it.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
};

// Null, and why, where nobody could answer the dialog: no display or
// desktop, or (Qt) a platform without a screen and no --screenshot.
std::unique_ptr<SettingsWindow> OpenSettingsWindow(const CommandLine& line, std::string* why);

}  // namespace tessaly

#endif
