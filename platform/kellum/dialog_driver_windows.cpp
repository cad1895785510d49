// The tests' hands on a dialog shown in Win32 windows.
#include "platform/kellum/automation.h"

#include <windows.h>

#include <chrono>

#include "platform/kelcore/wide_text.h"
#include "platform/kellum/dialog_driver_nodes.h"
#include "platform/kellum/dialog_window_windows.h"
#include "platform/kellum/window_picture_windows.h"

namespace kellum::automation {
namespace {

using internal::FindNode;

// Long enough for the repaints asked for before to land: the system paints a
// window when its messages run dry, not at once.
constexpr std::chrono::milliseconds kSettle{50};

std::string WindowText(HWND window) {
  wchar_t text[512];
  const int length = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return kelcore::text::Utf8FromWide(text, length);
}

// A static text, a group box's header or a check box's text; not a button's,
// a picture's or a hidden box's.
bool ShowsText(HWND window) {
  wchar_t windowClass[16];
  if (!IsWindowVisible(window) || GetClassNameW(window, windowClass, 16) == 0) return false;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  if (lstrcmpiW(windowClass, L"STATIC") == 0) return (style & SS_TYPEMASK) != SS_OWNERDRAW;
  const DWORD type = style & BS_TYPEMASK;
  return lstrcmpiW(windowClass, L"BUTTON") == 0 && (type == BS_GROUPBOX || type == BS_3STATE);
}

}  // namespace

bool DialogDriver::Click(std::string_view identifier) {
  auto* node = FindNode<kelui::controls::UI_ControlView>(nodes_, identifier);
  const HWND control = node != nullptr ? node->Widget() : nullptr;
  if (control == nullptr) return false;
  SendMessageW(control, BM_CLICK, 0, 0);
  return true;
}

std::optional<Picture> DialogDriver::Preview(std::string_view identifier) const {
  Picture picture;
  const kelui::controls::UI_StaticImage* control = internal::StartPreview(nodes_, identifier, picture);
  if (control == nullptr) return std::nullopt;
  if (std::optional<Picture> shown = Shown(identifier)) {
    picture.width = shown->width;
    picture.height = shown->height;
    picture.bgrx = std::move(shown->bgrx);
  }
  return picture;
}

std::optional<Picture> DialogDriver::Shown(std::string_view identifier) const {
  const kelui::ui::UI_Node* node = internal::FindNodeOrView(nodes_, view_, identifier);
  if (node == nullptr) return std::nullopt;
  Picture picture;
  if (node->Widget() == nullptr || internal::FindDialogWindow(view_.Widget()) == nullptr) return picture;
  Settle();
  internal::ShownPicture shown = internal::ShownPixels(node->Widget());
  picture.width = shown.width;
  picture.height = shown.height;
  picture.bgrx = std::move(shown.bgrx);
  return picture;
}

void DialogDriver::Settle() const {
  if (internal::DialogWindow* dialog = internal::FindDialogWindow(view_.Widget())) internal::RunPendingMessages(*dialog, kSettle);
}

// In the order the windows were made, which is the script's.
std::vector<std::string> DialogDriver::Texts() const {
  std::vector<std::string> texts;
  const HWND window = view_.Widget();
  if (window == nullptr) return texts;
  texts.push_back(WindowText(window));
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ShowsText(child)) texts.push_back(WindowText(child));
  }
  return texts;
}

void DialogDriver::CloseWith(int response) {
  if (internal::DialogWindow* dialog = internal::FindDialogWindow(view_.Widget())) dialog->End(response);
}

// The key goes to the window with the focus, through the dialog's messages.
void DialogDriver::PressEscape() {
  internal::DialogWindow* dialog = internal::FindDialogWindow(view_.Widget());
  if (dialog == nullptr) return;
  const HWND focus = GetFocus();
  const HWND target = focus != nullptr && IsChild(dialog->window, focus) ? focus : dialog->window;
  PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  internal::RunPendingMessages(*dialog, std::chrono::milliseconds(0));
}

void DialogDriver::CloseWindow() {
  if (const HWND window = view_.Widget()) SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool DialogDriver::IsOpen() const {
  const HWND window = view_.Widget();
  return window != nullptr && IsWindowVisible(window);
}

bool DialogDriver::SaveScreenshot(const std::string& pngPath) const {
  internal::DialogWindow* dialog = internal::FindDialogWindow(view_.Widget());
  if (dialog == nullptr) return false;
  internal::RunPendingMessages(*dialog, kSettle);
  return internal::SaveWindowPicture(dialog->window, pngPath);
}

}  // namespace kellum::automation
