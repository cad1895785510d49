#include "platform/kelworkspace/workspace_utils.h"

#include <QApplication>
#include <QMainWindow>

namespace kelworkspace::workspace {

kelui::ui::UI_NodeP WorkspaceUtils::FindMainTopLevelWindow() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(widget) != nullptr && widget->isVisible()) {
      return kelui::ui::UI_Node::ForWidget(widget);
    }
  }
  return nullptr;
}

}  // namespace kelworkspace::workspace
