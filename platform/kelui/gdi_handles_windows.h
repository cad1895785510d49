// Owners of the GDI handles the Win32 form of the toolkit and the dialog
// library draw and read pixels with, and the one kind of picture they use.
#ifndef KELUI_GDI_HANDLES_WINDOWS_H
#define KELUI_GDI_HANDLES_WINDOWS_H

#include <windows.h>

#include "platform/kelcore/unique_handle.h"

namespace kelui::win32 {

// A 32-bit picture of width by height whose top row comes first.
inline BITMAPINFO TopDownBitmap(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

using GdiBrush = kelcore::utility::UniqueHandle<HBRUSH, &DeleteObject>;
using GdiBitmap = kelcore::utility::UniqueHandle<HBITMAP, &DeleteObject>;
using GdiFont = kelcore::utility::UniqueHandle<HFONT, &DeleteObject>;
using MemoryDC = kelcore::utility::UniqueHandle<HDC, &DeleteDC>;

// A window's device context, handed back to the window.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context while it lives.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), before_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() { SelectObject(dc_, before_); }

 private:
  HDC dc_;
  HGDIOBJ before_;
};

}  // namespace kelui::win32

#endif
