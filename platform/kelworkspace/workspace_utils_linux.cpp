// The host's windows on Qt 6 Widgets: the workspace's Qt part.
#include <QApplication>
#include <QMainWindow>

#include "platform/kelworkspace/qt_part_linux.h"

namespace kelworkspace::internal {
namespace {

class Workspace final : public QtWorkspace {
 public:
  QWidget* MainTopLevelWindow() override {
    // The instance may be absent or a plain QCoreApplication, which has no widgets; the cast
    // yields null for both.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow*>(widget) != nullptr && widget->isVisible()) return widget;
    }
    return nullptr;
  }
};

}  // namespace
}  // namespace kelworkspace::internal

extern "C" __attribute__((visibility("default"))) void* kelworkspace_qt_workspace() {
  // Built on the first call and kept by this library, so callers must not delete it.
  static kelworkspace::internal::Workspace workspace;
  // The caller casts the void pointer straight back to QtWorkspace, so it must leave here as
  // exactly that base type.
  return static_cast<kelworkspace::internal::QtWorkspace*>(&workspace);
}
