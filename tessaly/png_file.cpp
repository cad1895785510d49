#include "tessaly/png_file.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace tessaly {
namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceOwner = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

}  // namespace

bool WritePng(Frix frame, const std::string& path, std::string* why) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  SurfaceOwner surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    *why = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
    return false;
  }
  // Both are bgrx on a little-endian machine; only the row order differs.
  cairo_surface_flush(surface.get());
  auto* target = cairo_image_surface_get_data(surface.get());
  const int targetStride = cairo_image_surface_get_stride(surface.get());
  const auto* source = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const int sourceStride = frixGetRowbytes(frame);
  for (int y = 0; y < height; ++y)
    std::memcpy(target + static_cast<std::ptrdiff_t>(y) * targetStride,
                source + static_cast<std::ptrdiff_t>(height - 1 - y) * sourceStride, static_cast<std::size_t>(width) * 4);
  cairo_surface_mark_dirty(surface.get());
  if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    *why = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace tessaly
