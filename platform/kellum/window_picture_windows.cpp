/*
 * Turns a dialog's on-screen pixels into a PNG with a drawn title bar and a one-pixel frame. The
 * window's client pixels are read first, and a canvas slightly larger than them is sized from the
 * height of the window's font. The bar and frame are painted over the whole canvas, then the
 * client rows are copied into the space left for them. The result is encoded last, so a window
 * that yields no pixels never touches the file.
 */
#include "platform/kellum/window_picture_windows.h"

#include <spng.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/kelcore/unique_handle.h"
#include "platform/kelcore/wide_text.h"
#include "platform/kellum/dialog_window_windows.h"
#include "platform/kelui/gdi_handles_windows.h"

namespace kellum::internal {
namespace {

using namespace kelui::win32;
using Encoder = kelcore::utility::UniqueHandle<spng_ctx*, &spng_ctx_free>;
using File = kelcore::utility::UniqueHandle<std::FILE*, &std::fclose>;

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgrx;  // top-down rows
};

// The title bar in the window's font, bold, on a shade darker than the window.
void DrawTitleBar(HWND window, Canvas& canvas, int titleHeight) {
  const BITMAPINFO info = TopDownBitmap(canvas.width, canvas.height);
  void* bits = nullptr;
  const WindowDC screen(window);
  const MemoryDC memory(CreateCompatibleDC(screen.get()));
  const GdiBitmap target(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Returning here leaves the canvas as the caller zeroed it, so the picture is still written,
  // with a black bar and frame.
  if (!memory || !target) return;
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  const GdiFont bold(CreateFontIndirectW(&font));
  {
    const Selection into(memory.get(), target.get());
    const Selection withFont(memory.get(), bold.get());
    RECT all{0, 0, canvas.width, canvas.height};
    FillRect(memory.get(), &all, GetSysColorBrush(COLOR_3DSHADOW));
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    // Each channel is scaled by 100/112 in whole numbers: a face value of 240 becomes 214.
    const GdiBrush bar(CreateSolidBrush(RGB(GetRValue(face) * 100 / 112, GetGValue(face) * 100 / 112, GetBValue(face) * 100 / 112)));
    RECT title{1, 1, canvas.width - 1, titleHeight};
    FillRect(memory.get(), &title, bar.get());
    wchar_t text[512];
    const int length = GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(memory.get(), text, length, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // GDI may batch its drawing, so it must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
  }
  // Overwrites the whole canvas, so this must come before the window's rows are copied in.
  std::memcpy(canvas.bgrx.data(), bits, canvas.bgrx.size());
}

bool WritePng(const Canvas& canvas, const std::string& pngPath) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(canvas.bgrx.size() / 4 * 3);
  for (std::size_t at = 0; at < canvas.bgrx.size(); at += 4) {
    // Reorders blue, green, red to red, green, blue and drops the fourth byte: 10 20 30 255
    // becomes 30 20 10.
    rgb.insert(rgb.end(), {canvas.bgrx[at + 2], canvas.bgrx[at + 1], canvas.bgrx[at]});
  }
  const File file(_wfopen(kelcore::text::WideFromUtf8(pngPath).c_str(), L"wb"));
  if (!file) return false;
  const Encoder encoder(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!encoder) return false;
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(canvas.width);
  header.height = static_cast<std::uint32_t>(canvas.height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // Flushing here lets a failed write of buffered bytes still turn the result false.
  return spng_set_png_file(encoder.get(), file.get()) == 0 && spng_set_ihdr(encoder.get(), &header) == 0 &&
         spng_encode_image(encoder.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0 &&
         std::fflush(file.get()) == 0;
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& pngPath) {
  const ShownPicture content = ShownPixels(window);
  if (content.bgrx.empty()) return false;
  TEXTMETRICW metrics{};
  {
    const WindowDC dc(window);
    const Selection font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc.get(), &metrics);
  }
  const int titleHeight = metrics.tmHeight + 14;
  Canvas canvas;
  // One column is added on each side and one row below; the top frame row lies within titleHeight.
  // Content of 300x200 with a tmHeight of 16 gives a titleHeight of 30 and a canvas of 302x231.
  canvas.width = content.width + 2;
  canvas.height = content.height + titleHeight + 1;
  canvas.bgrx.resize(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height) * 4);
  DrawTitleBar(window, canvas, titleHeight);
  const std::size_t rowLength = static_cast<std::size_t>(content.width) * 4;
  for (int y = 0; y < content.height; ++y) {
    // Skips the title rows and the left frame column: in that 302-wide canvas, row 0 lands at byte
    // (30 * 302 + 1) * 4 = 36244.
    std::memcpy(canvas.bgrx.data() + (static_cast<std::size_t>(titleHeight + y) * canvas.width + 1) * 4,
                content.bgrx.data() + static_cast<std::size_t>(y) * rowLength, rowLength);
  }
  return WritePng(canvas, pngPath);
}

}  // namespace kellum::internal
