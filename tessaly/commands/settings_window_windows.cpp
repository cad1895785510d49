/*
 * Registers a window class, makes one titled window of it with a line of text inside, and hands it
 * to the caller as a SettingsWindow. The window lives as long as that object, whose handle calls
 * DestroyWindow at the end. Windows lets only the thread that made a window destroy it, so the
 * object must be dropped on the thread that opened it.
 */
#include <windows.h>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/commands/settings_window.h"

namespace tessaly {
namespace {

using Window = kelcore::utility::UniqueHandle<HWND, &DestroyWindow>;

constexpr wchar_t kClassName[] = L"TessalyMainWindow";

bool RegisterMainWindowClass() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kClassName;
  // A class stays registered for the life of the process, so a second opening finds it there, and
  // that counts as success.
  return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

class Win32SettingsWindow final : public SettingsWindow {
 public:
  explicit Win32SettingsWindow(Window window) : window_(std::move(window)) {}

 private:
  Window window_;  // the dialog's owner; its label goes with it
};

}  // namespace

// Where the process has no desktop (Wine without a display, a service) no
// window can be made, and the dialog would never be seen.
Result<std::unique_ptr<SettingsWindow>> OpenSettingsWindow(const CommandLine& /*line*/) {
  // A class that cannot be registered gives a null window too, so both failures leave by the one
  // test below.
  Window window(RegisterMainWindowClass() ? CreateWindowExW(0, kClassName, L"Tessaly", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                                            480, 140, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
                                          : nullptr);
  if (!window) return Failure{"no desktop to show the dialog on (under Wine, set DISPLAY)"};
  const HWND label = CreateWindowExW(0, L"STATIC", L"Tessaly: choose the leader's settings in the dialog.", WS_CHILD | WS_VISIBLE,
                                     24, 24, 420, 40, window.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
  // The stock font belongs to the system and is not to be deleted. No redraw is asked for, as the
  // window is not on screen yet.
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  ShowWindow(window.get(), SW_SHOW);
  // Paints at once, without waiting for a message loop, which this function does not run.
  UpdateWindow(window.get());
  return std::unique_ptr<SettingsWindow>(std::make_unique<Win32SettingsWindow>(std::move(window)));
}

}  // namespace tessaly
