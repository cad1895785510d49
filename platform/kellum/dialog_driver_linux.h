// The seam's hands on a dialog shown with Qt 6 Widgets: the half of the
// dialog's Qt part that the tests' driver calls.
#ifndef KELLUM_DIALOG_DRIVER_LINUX_H
#define KELLUM_DIALOG_DRIVER_LINUX_H

#include "platform/kellum/qt_part_linux.h"

namespace kellum::internal {

class QtDriverHands : public QtDialogs {
 public:
  bool Click(NativeView widget) override;
  void ShownPicture(NativeView widget, automation::Picture& picture) override;
  void Settle(NativeView window) override;
  std::vector<std::string> Texts(NativeView window) override;
  void PressEscape(NativeView window) override;
  void Close(NativeView window) override;
  bool IsOpen(NativeView window) override;
  bool SaveScreenshot(NativeView window, const std::string& pngPath) override;
};

}  // namespace kellum::internal

#endif
