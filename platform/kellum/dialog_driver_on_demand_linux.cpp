// The tests' hands on a dialog shown with Qt, through the dialog's Qt part.
#include "platform/kellum/automation.h"
#include "platform/kellum/dialog_driver_nodes.h"
#include "platform/kellum/qt_part_linux.h"

namespace kellum::automation {

using internal::FindNode;
using internal::LoadedQtDialogs;

// Carries the driver's calls over to the dialog's Qt part. Each method finds the native widget of
// a node, or of the view for calls on the whole window, and passes it to the object
// LoadedQtDialogs returns. Without a widget nothing is forwarded: actions do nothing, and queries
// give false or an empty result.
bool DialogDriver::Click(std::string_view identifier) {
  auto* node = FindNode<kelui::ui::UI_Node>(nodes_, identifier);
  kelui::ui::NativeView widget = node != nullptr ? node->Widget() : nullptr;
  return widget != nullptr && LoadedQtDialogs()->Click(widget);
}

std::optional<Picture> DialogDriver::Preview(std::string_view identifier) const {
  Picture picture;
  const kelui::controls::UI_StaticImage* control = internal::StartPreview(nodes_, identifier, picture);
  if (control == nullptr) return std::nullopt;
  // StartPreview has already set memory, and ShownPicture fills in just the size and pixels. A
  // control with no widget yet therefore still reports its memory block, with no pixels.
  if (kelui::ui::NativeView widget = control->Widget()) LoadedQtDialogs()->ShownPicture(widget, picture);
  return picture;
}

std::optional<Picture> DialogDriver::Shown(std::string_view identifier) const {
  const kelui::ui::UI_Node* node = internal::FindNodeOrView(nodes_, view_, identifier);
  kelui::ui::NativeView widget = node != nullptr ? node->Widget() : nullptr;
  // Unlike Preview, a node that exists but has no widget gives nothing here, not an empty picture.
  if (widget == nullptr) return std::nullopt;
  Picture picture;
  LoadedQtDialogs()->ShownPicture(widget, picture);
  return picture;
}

void DialogDriver::Settle() const {
  if (kelui::ui::NativeView window = view_.Widget()) LoadedQtDialogs()->Settle(window);
}

std::vector<std::string> DialogDriver::Texts() const {
  kelui::ui::NativeView window = view_.Widget();
  return window != nullptr ? LoadedQtDialogs()->Texts(window) : std::vector<std::string>{};
}

void DialogDriver::CloseWith(int response) {
  // The response goes along with this call, whereas PressEscape and CloseWindow pass none.
  if (kelui::ui::NativeView window = view_.Widget()) LoadedQtDialogs()->Done(window, response);
}

void DialogDriver::PressEscape() {
  if (kelui::ui::NativeView window = view_.Widget()) LoadedQtDialogs()->PressEscape(window);
}

void DialogDriver::CloseWindow() {
  if (kelui::ui::NativeView window = view_.Widget()) LoadedQtDialogs()->Close(window);
}

bool DialogDriver::IsOpen() const {
  kelui::ui::NativeView window = view_.Widget();
  // A window that exists but is hidden also counts as not open, since the Qt side tests
  // visibility.
  return window != nullptr && LoadedQtDialogs()->IsOpen(window);
}

bool DialogDriver::SaveScreenshot(const std::string& pngPath) const {
  kelui::ui::NativeView window = view_.Widget();
  return window != nullptr && LoadedQtDialogs()->SaveScreenshot(window, pngPath);
}

}  // namespace kellum::automation
