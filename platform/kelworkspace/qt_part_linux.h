// The workspace's Qt 6 Widgets, in a library of their own
// (libkelworkspace_qt.so) loaded only once the process has Qt Widgets.
#ifndef KELWORKSPACE_QT_PART_LINUX_H
#define KELWORKSPACE_QT_PART_LINUX_H

#include "platform/kelui/nodes.h"

namespace kelworkspace::internal {

class QtWorkspace {
 public:
  virtual ~QtWorkspace() = default;
  // The first visible top-level main window of the application, or null.
  virtual kelui::ui::NativeView MainTopLevelWindow() = 0;
};

}  // namespace kelworkspace::internal

#endif
