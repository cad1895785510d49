// Turns a parsed layout into Qt widgets and the toolkit's nodes.
#ifndef KELLUM_LUM_VIEW_LINUX_H
#define KELLUM_LUM_VIEW_LINUX_H

#include <QDialog>

#include <map>
#include <memory>
#include <string>

#include "platform/kellum/lum_script.h"
#include "platform/kellum/script_error.h"
#include "platform/kellum/ui_lum.h"
#include "platform/kelui/nodes.h"

namespace kellum::internal {

class DialogWindow final : public QDialog {
 public:
  using QDialog::QDialog;
  UI_LumDialog* view = nullptr;
};

// Every element's identifier is checked, and every attribute's name and kind
// of value; a fault raises the core library's error with its line and column.
// The window is the caller's; nodes receives every node with an identifier.
std::unique_ptr<DialogWindow> BuildDialogWindow(const LumElement& view, QWidget* parent, NodeMap& nodes);

}  // namespace kellum::internal

#endif
