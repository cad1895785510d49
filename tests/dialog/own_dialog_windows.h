// The setup dialog's window as the window system lists it, among this
// process's own: tests run side by side on one Wine desktop, each showing
// a dialog of the same title.
#ifndef TESTS_DIALOG_OWN_DIALOG_WINDOWS_H
#define TESTS_DIALOG_OWN_DIALOG_WINDOWS_H

#include <windows.h>

#include <cwchar>

namespace tallyreel::testing {

inline HWND FindOwnDialog() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM into) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (process != GetCurrentProcessId() || std::wcscmp(title, L"Quorrel Counting Leader Setup") != 0) return TRUE;
        reinterpret_cast<Search*>(into)->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace tallyreel::testing

#endif
