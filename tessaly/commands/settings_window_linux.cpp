// The host's main window on Qt 6 Widgets, in a library of its own
// (libtessaly_settings_window.so) that tessaly settings loads.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "tessaly/commands/settings_window.h"

namespace tessaly {
namespace {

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
}  // namespace tessaly

// The caller's to delete.
extern "C" __attribute__((visibility("default"))) tessaly::SettingsWindow* tessaly_settings_window() {
  return new tessaly::QtSettingsWindow;
}
