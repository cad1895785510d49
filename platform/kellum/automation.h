// A seam for tests: a script plays the person at the dialog, in-process, so
// that a run without anyone at the screen never waits for input. While a
// script is set, no dialog or colour picker waits for a person: a dialog the
// script leaves open, or one still open when the time runs out, is closed as
// cancelled and counted, and a picker with no answer queued is cancelled.
#ifndef KELLUM_AUTOMATION_H
#define KELLUM_AUTOMATION_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kellum/ui_lum.h"

namespace kellum::automation {

// A picture as the window shows it: top-down rows of bgrx pixels, packed,
// the x byte 0xFF.
struct Picture {
  int width = 0;
  int height = 0;
  const void* memory = nullptr;  // the memory of the image the control was handed, to tell blocks apart
  std::vector<std::uint8_t> bgrx;
};

class KELLUM_API DialogDriver {
 public:
  DialogDriver(const internal::NodeMap& nodes, UI_LumDialog& view);

  bool Has(std::string_view identifier) const;
  // A press of a button, a click on a swatch or a check box, as a person makes it.
  bool Click(std::string_view identifier);
  std::optional<bool> Ticked(std::string_view identifier) const;
  std::optional<penwork::ColorRGBA> SwatchColour(std::string_view identifier) const;
  // What the window shows of a picture control, once the repaints already
  // asked for have landed; no pixels while the window is not on the screen.
  std::optional<Picture> Preview(std::string_view identifier) const;
  // What the window system shows of any node now, pixel for pixel (device
  // pixels on a scaled screen), once the input and repaints already sent
  // have landed; no pixels while the window is not on the screen.
  std::optional<Picture> Shown(std::string_view identifier) const;
  // Lets the input and repaints already sent to the window land, as the
  // modal run does between a person's key presses.
  void Settle() const;
  // Left, top, width, height of a node in the window; the view's own
  // identifier gives the window's size.
  std::optional<std::vector<int>> Frame(std::string_view identifier) const;
  // The window's title, then every label, group header and box text, in order.
  std::vector<std::string> Texts() const;
  // The response the next close reports, whatever button caused it.
  void SetCloseResponse(int response);
  void CloseWith(int response);
  void PressEscape();
  void CloseWindow();  // as the window's close box does
  bool IsOpen() const;
  bool SaveScreenshot(const std::string& pngPath) const;

 private:
  const internal::NodeMap& nodes_;
  UI_LumDialog& view_;
};

using DialogScript = std::function<void(DialogDriver&)>;

// While it lives, every dialog that runs modally is handed to the script as
// soon as it is shown.
class KELLUM_API ScopedDialogScript {
 public:
  explicit ScopedDialogScript(DialogScript script, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  ScopedDialogScript(const ScopedDialogScript&) = delete;
  ScopedDialogScript& operator=(const ScopedDialogScript&) = delete;
  ~ScopedDialogScript();

  int DialogsRun() const;
  int LeftOpen() const;   // closed by the seam after the script returned
  int TimedOut() const;   // closed by the seam's clock
};

// Whether a ScopedDialogScript is in force, so that nobody needs to be at the screen.
KELLUM_API bool DialogScriptInForce();

// While it lives, every script a dialog is built from is first passed through edit.
class KELLUM_API ScopedScriptEdit {
 public:
  explicit ScopedScriptEdit(std::function<std::string(std::string)> edit);
  ScopedScriptEdit(const ScopedScriptEdit&) = delete;
  ScopedScriptEdit& operator=(const ScopedScriptEdit&) = delete;
  ~ScopedScriptEdit();
};

// The next colour pickers' answers, in order: a colour confirms it, nothing cancels.
KELLUM_API void QueuePickerAnswer(std::optional<std::uint32_t> colour);

struct PickerCall {
  std::string title;
  std::uint32_t initial = 0;
  bool answered = false;  // false: nothing was queued, so it was cancelled
};
KELLUM_API std::vector<PickerCall> TakePickerCalls();

// The picker's side: false when no script is set (a person answers);
// otherwise true, with the queued answer or a cancel in answer.
KELLUM_API bool AnswerPicker(const char* title, std::uint32_t initial, std::optional<std::uint32_t>& answer);

}  // namespace kellum::automation

#endif
