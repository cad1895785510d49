// The controls' Qt 6 Widgets, in a library of their own (libkelui_qt.so)
// that the toolkit loads only once the process has Qt Widgets: a process
// that never shows a window never loads Qt. Each call is one the nodes make
// of their widgets.
#ifndef KELUI_QT_PART_LINUX_H
#define KELUI_QT_PART_LINUX_H

#include <memory>
#include <string>

#include "platform/kelui/nodes.h"

namespace kelui::internal {

// A node's widget, null once Qt has deleted it (with its window, say).
class WidgetWatch {
 public:
  virtual ~WidgetWatch() = default;
  virtual ui::NativeView Get() const = 0;
  virtual void Set(ui::NativeView widget) = 0;
};

class QtControls {
 public:
  virtual ~QtControls() = default;

  virtual std::unique_ptr<WidgetWatch> Watch(ui::NativeView widget) = 0;
  virtual void Frame(ui::NativeView widget, float (&rect)[4], bool inWindow) = 0;
  // Each control's clicks run the node's connected functions.
  virtual ui::NativeView NewButton(controls::UI_ControlView& node, const std::u16string& text) = 0;
  virtual void Press(ui::NativeView button) = 0;
  virtual ui::NativeView NewSwatch(controls::UI_ControlView& node) = 0;
  virtual void ShowColour(ui::NativeView swatch, const penwork::ColorRGBA& colour) = 0;
  virtual ui::NativeView NewCheckbox(controls::UI_ControlView& node, const std::u16string& text) = 0;
  virtual void SetTick(ui::NativeView box, controls::CheckboxValue value) = 0;
  virtual controls::CheckboxValue Tick(ui::NativeView box) = 0;
  virtual ui::NativeView NewLabel(const std::u16string& text) = 0;
  virtual ui::NativeView NewPicture(const controls::UI_StaticImage& node, int minWidth, int minHeight) = 0;
  // The picture's node is going: its widget paints nothing from then on.
  virtual void ForgetPicture(ui::NativeView picture) = 0;
  virtual void Repaint(ui::NativeView widget) = 0;
};

// The process's Qt controls; null while it has no Qt Widgets.
KELUI_API QtControls* LoadedQtControls();

}  // namespace kelui::internal

#endif
