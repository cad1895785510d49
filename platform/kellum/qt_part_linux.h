// The dialog's Qt 6 Widgets, in a library of their own (libkellum_qt.so)
// that the dialog library loads only once the process has Qt Widgets: a
// process that never shows a dialog never loads Qt.
#ifndef KELLUM_QT_PART_LINUX_H
#define KELLUM_QT_PART_LINUX_H

#include <string>
#include <vector>

#include "platform/kellum/automation.h"
#include "platform/kellum/lum_script.h"
#include "platform/kellum/seam_state.h"
#include "platform/kellum/ui_lum.h"

namespace kellum::internal {

class QtDialogs {
 public:
  using NativeView = kelui::ui::NativeView;
  virtual ~QtDialogs() = default;

  // Whether the process has an application object to show windows with.
  virtual bool CanShow() = 0;
  // The window of a checked view, laid out and hidden; nodes receives its
  // nodes. A fault raises the core library's error with its line and column.
  virtual NativeView Build(const LumElement& view, NativeView parent, NodeMap& nodes) = 0;
  // The window's buttons choose the view's response.
  virtual void Attach(NativeView window, UI_LumDialog& view) = 0;
  // Runs the window modally, handed to the script in force (or none), and
  // answers how it was closed.
  virtual UI_LumDialog::Response Run(NativeView window, ActiveScript* script, const NodeMap& nodes,
                                     UI_LumDialog& view) = 0;
  virtual void Done(NativeView window, UI_LumDialog::Response response) = 0;
  // The window and every widget in it.
  virtual void Delete(NativeView window) = 0;

  // The seam's hands, each on a widget that is there.
  virtual bool Click(NativeView widget) = 0;
  // What the screen shows of the widget, once the window has painted.
  virtual void ShownPicture(NativeView widget, automation::Picture& picture) = 0;
  // Lets the window take its pending layout and paint.
  virtual void Settle(NativeView window) = 0;
  virtual std::vector<std::string> Texts(NativeView window) = 0;
  virtual void PressEscape(NativeView window) = 0;
  virtual void Close(NativeView window) = 0;
  virtual bool IsOpen(NativeView window) = 0;
  virtual bool SaveScreenshot(NativeView window, const std::string& pngPath) = 0;
};

// The process's Qt dialogs; null while it has no Qt Widgets.
QtDialogs* LoadedQtDialogs();

}  // namespace kellum::internal

#endif
