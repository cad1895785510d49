// A dialog's picture as a person sees it, written as PNG.
#ifndef KELLUM_WINDOW_PICTURE_WINDOWS_H
#define KELLUM_WINDOW_PICTURE_WINDOWS_H

#include <windows.h>

#include <string>

namespace kellum::internal {

// The window's inside as it shows now, under a plain title bar of its own
// (a display without a window manager draws none), framed; false when the
// window is not on the screen or the file cannot be written.
bool SaveWindowPicture(HWND window, const std::string& pngPath);

}  // namespace kellum::internal

#endif
