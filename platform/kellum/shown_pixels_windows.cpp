#include <windows.h>

#include <cstring>

#include "platform/kellum/dialog_window_windows.h"
#include "platform/kelui/gdi_handles_windows.h"

namespace kellum::internal {

using namespace kelui::win32;

// Copied from the window's own device context, so that what is read is what
// the window last painted, never a picture painted anew for the asking.
ShownPicture ShownPixels(HWND window) {
  ShownPicture picture;
  RECT inside{};
  if (window == nullptr || !IsWindowVisible(window) || !GetClientRect(window, &inside)) return picture;
  const int width = inside.right;
  const int height = inside.bottom;
  if (width <= 0 || height <= 0) return picture;
  const BITMAPINFO info = TopDownBitmap(width, height);
  void* bits = nullptr;
  const WindowDC shown(window);
  const MemoryDC memory(CreateCompatibleDC(shown.get()));
  const GdiBitmap target(CreateDIBSection(shown.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !target) return picture;
  {
    const Selection into(memory.get(), target.get());
    if (!BitBlt(memory.get(), 0, 0, width, height, shown.get(), 0, 0, SRCCOPY)) return picture;
    GdiFlush();
  }
  picture.width = width;
  picture.height = height;
  picture.bgrx.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::memcpy(picture.bgrx.data(), bits, picture.bgrx.size());
  for (std::size_t x = 3; x < picture.bgrx.size(); x += 4) picture.bgrx[x] = 0xFF;
  return picture;
}

}  // namespace kellum::internal
