// A contact sheet: one labelled thumbnail for every distinct frame of the
// leader, in order, drawn by the module in the current settings' colours.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "tessaly/commands.h"
#include "tessaly/frame_buffer.h"
#include "tessaly/host_session.h"

namespace tessaly {
namespace {

// One cell of the sheet: the moment to draw and the text under it.
struct SheetFrame {
  std::int32_t time;  // thirtieths of a second
  const char* label;
};

// Labels give seconds and thirtieths, so 105 is 3 * 30 + 15, or "3:15". The array order is the
// order on the sheet, and the row count follows from its length.
constexpr SheetFrame kSheetFrames[] = {
    {0,   "0:00 splice"},
    {4,   "0:04 roll length"},
    {6,   "0:06 picture colour reel"},
    {10,  "0:10 sound ratio"},
    {12,  "0:12 type of aspect"},
    {14,  "0:14 head"},
    {16,  "0:16 planet"},
    {18,  "0:18 picture"},
    {20,  "0:20 quorrel"},
    {23,  "0:23 xxxx"},
    {45,  "1:15 wipe"},
    {57,  "1:27 16 sound start"},
    {64,  "2:04 35 sound start"},
    {89,  "2:29 picture start"},
    {105, "3:15 8 sweeping"},
    {120, "4:00 7"},
    {135, "4:15 7 sweeping"},
    {145, "4:25 m35"},
    {150, "5:00 6"},
    {165, "5:15 6 sweeping"},
    {180, "6:00 5"},
    {195, "6:15 5 sweeping"},
    {210, "7:00 4"},
    {228, "7:18 4 sweeping"},
    {234, "7:24 4 cf"},
    {240, "8:00 3"},
    {255, "8:15 3 sweeping"},
    {270, "9:00 2"},
    {285, "9:15 black"},
    {327, "10:27 out marker"},
};

constexpr FrameSize kThumbnail{384, 216};
constexpr int kColumns = 5;
constexpr int kGap = 12;
constexpr int kLabelHeight = 24;

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// The frame buffer's rows are bottom-up; the sheet's run top-down.
void PlaceThumbnail(cairo_surface_t* sheet, Frix frame, int left, int top) {
  // Cairo must finish pending drawing before its pixels are touched directly, and must be told
  // afterwards that they changed.
  cairo_surface_flush(sheet);
  auto* target = cairo_image_surface_get_data(sheet);
  const int stride = cairo_image_surface_get_stride(sheet);
  const auto* source = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const int rowbytes = frixGetRowbytes(frame);
  // Row 0 of the thumbnail comes from source row 215, the last one. Rows are copied singly because
  // the two strides may differ, and four bytes a pixel go over unconverted, so both sides must
  // share one pixel layout.
  for (int y = 0; y < kThumbnail.height; ++y)
    std::memcpy(target + static_cast<std::ptrdiff_t>(top + y) * stride + left * 4,
                source + static_cast<std::ptrdiff_t>(kThumbnail.height - 1 - y) * rowbytes,
                static_cast<std::size_t>(kThumbnail.width) * 4);
  cairo_surface_mark_dirty(sheet);
}

}  // namespace

// Draws each listed frame into one reused buffer, copies it into its cell and writes the label
// below. The PNG is written only after the last cell, so a frame that fails to draw ends the
// command with no sheet written.
int RunSheet(const CommandLine& line) {
  if (!line.out) {
    std::fprintf(stderr, "tessaly: sheet needs --out F.png\n");
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  std::string why;
  constexpr int count = static_cast<int>(std::size(kSheetFrames));
  // Rounds up so that a partly filled last row still gets its space: 30 frames in 5 columns make
  // (30 + 4) / 5 = 6 rows.
  constexpr int rows = (count + kColumns - 1) / kColumns;
  // A gap follows each column and one more precedes the first: 5 * (384 + 12) + 12 = 1992 pixels.
  // The height works the same way with the label strip added: 6 * (216 + 24 + 12) + 12 = 1524.
  const int width = kColumns * (kThumbnail.width + kGap) + kGap;
  const int height = rows * (kThumbnail.height + kLabelHeight + kGap) + kGap;
  std::unique_ptr<cairo_surface_t, SurfaceRelease> sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  std::unique_ptr<cairo_t, ContextRelease> cairo(cairo_create(sheet.get()));
  cairo_set_source_rgb(cairo.get(), 0.2, 0.2, 0.2);
  cairo_paint(cairo.get());
  cairo_select_font_face(cairo.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo.get(), 15);

  FrameBuffer frame = NewFrameBuffer(kThumbnail, line.aspect);
  for (int i = 0; i < count; ++i) {
    // Cells fill left to right, then down. Index 7 is column 2 of row 1, at left 12 + 2 * 396 =
    // 804 and top 12 + 252 = 264.
    const int left = kGap + (i % kColumns) * (kThumbnail.width + kGap);
    const int top = kGap + (i / kColumns) * (kThumbnail.height + kLabelHeight + kGap);
    // A missing buffer is tested first, so DrawFrame is not called without one, and the message
    // below tells the two failures apart.
    if (!frame || !DrawFrame(session->importer(), kSheetFrames[i].time, 30, frame.get(), settings, &why)) {
      std::fprintf(stderr, "tessaly: %s\n", frame ? why.c_str() : "no frame buffer can be made");
      return kExitFailed;
    }
    // Must come before the next pass, which draws over the same buffer.
    PlaceThumbnail(sheet.get(), frame.get(), left, top);
    cairo_set_source_rgb(cairo.get(), 0.95, 0.95, 0.95);
    // Cairo places text by its baseline; 7 pixels above the strip's lower edge leaves room for
    // descenders.
    cairo_move_to(cairo.get(), left, top + kThumbnail.height + kLabelHeight - 7);
    cairo_show_text(cairo.get(), kSheetFrames[i].label);
  }
  if (cairo_surface_write_to_png(sheet.get(), line.out->c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "tessaly: cannot write %s\n", line.out->c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: %d frames of the leader\n", line.out->c_str(), count);
  return kExitOk;
}

}  // namespace tessaly
