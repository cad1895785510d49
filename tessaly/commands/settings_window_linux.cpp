#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdlib>

#include "platform/kellum/automation.h"
#include "tessaly/commands/settings_window.h"

namespace tessaly {
namespace {

// Qt ends the program when it cannot reach a display, so that is checked
// first; and on a window system without a screen nobody could answer the
// dialog, so there it is only grabbed.
Result<void> CanShowDialog(const CommandLine& line) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string name = platform != nullptr ? platform : "";
  if (name.empty() && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    return Failure{"no display to show the dialog on (set DISPLAY, or QT_QPA_PLATFORM=offscreen with --screenshot)"};
  const bool unattended = line.screenshot || kellum::automation::DialogScriptInForce();
  if ((name.rfind("offscreen", 0) == 0 || name.rfind("minimal", 0) == 0) && !unattended)
    return Failure{"QT_QPA_PLATFORM=" + name + " has no screen for a person to answer the dialog on; add --screenshot FILE.png"};
  return {};
}

class QtSettingsWindow final : public SettingsWindow {
 public:
  QtSettingsWindow() : application_(argc_, argv_) {
    window_.setWindowTitle("Tessaly");
    auto* label = new QLabel("Tessaly: choose the leader's settings in the dialog.");
    label->setMargin(24);
    window_.setCentralWidget(label);
    window_.show();
  }

 private:
  static inline int argc_ = 1;
  static inline char name_[] = "tessaly";
  static inline char* argv_[] = {name_, nullptr};
  QApplication application_;
  QMainWindow window_;  // the dialog's parent
};

}  // namespace

Result<std::unique_ptr<SettingsWindow>> OpenSettingsWindow(const CommandLine& line) {
  if (const Result<void> shown = CanShowDialog(line); !shown) return shown.failure();
  return std::unique_ptr<SettingsWindow>(std::make_unique<QtSettingsWindow>());
}

}  // namespace tessaly
