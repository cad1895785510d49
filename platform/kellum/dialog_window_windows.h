// The dialog's Win32 window: built from the script's layout, run modally,
// and the state its window procedure, the modal run and the seam share.
#ifndef KELLUM_DIALOG_WINDOW_WINDOWS_H
#define KELLUM_DIALOG_WINDOW_WINDOWS_H

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/kellum/lum_script.h"
#include "platform/kellum/seam_state.h"
#include "platform/kellum/ui_lum.h"

namespace kellum::internal {

// Owned by its window, which frees it when it is destroyed.
class DialogWindow {
 public:
  using Response = UI_LumDialog::Response;

  HWND window = nullptr;
  UI_LumDialog* view = nullptr;
  ActiveScript* script = nullptr;  // the test's, while one plays the person
  const NodeMap* nodes = nullptr;
  bool ended = false;
  Response response = kelui::ui::UI_DialogViewContainer::kCancelled;

  // Ends the modal run with response and takes the window off the screen.
  void End(Response closing);
};

// The window of a dialog whose window is hwnd, or null.
DialogWindow* FindDialogWindow(HWND hwnd);

// Every element's identifier is checked, and every attribute's name and kind
// of value; a fault raises the core library's error with its line and
// column, and leaves no window. Null, with nothing checked, where the
// process has no desktop to show a window on. nodes receives every node with
// an identifier.
DialogWindow* BuildDialogWindow(const LumElement& view, HWND owner, NodeMap& nodes);

// Hands the dialog to the test's script once it runs, under the script's clock.
void ArmScript(DialogWindow& dialog, ActiveScript& active);
void DisarmScript(DialogWindow& dialog);

// Shows the window and runs its messages until it ends, its owner disabled
// meanwhile; the response it ended with.
UI_LumDialog::Response RunModal(DialogWindow& dialog);

// Runs the messages already waiting, and those that come within wait, as
// the modal run would: paints asked for land, keys reach the dialog.
void RunPendingMessages(DialogWindow& dialog, std::chrono::milliseconds wait);

// What the window system shows of a window's inside now: top-down rows of
// bgrx pixels, the x byte 0xFF; empty when the window is not on the screen.
struct ShownPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgrx;
};
ShownPicture ShownPixels(HWND window);

}  // namespace kellum::internal

#endif
