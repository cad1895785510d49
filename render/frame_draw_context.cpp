/*
 * Measures the destination once, then makes a raster context, a pixel lock, a supplier and a
 * surface over the frame's own pixels, in that order. A failed step returns early and leaves the
 * later members null, which IsBuilt reports. The scratch raster waits for the first maskBitmap
 * call.
 */
#include "render/frame_draw_context.h"

#include <cstddef>
#include <optional>

#include "render/frame_geometry.h"

namespace tallyreel {

FrameDrawContext::FrameDrawContext(Frix buffer) { SetUp(buffer); }

bool FrameDrawContext::IsBuilt() const { return dc_ && frame_ && supplier_ && surface_; }

host::RasterBitmapHandle FrameDrawContext::maskBitmap() {
  if (!maskBitmap_ && dc_) {
    maskBitmap_ = host::CreateRasterBitmap(4 * width_, 4 * height_);
    if (maskBitmap_) savedObject_ = host::RasterSelection(dc_.get(), maskBitmap_.get());
  }
  return maskBitmap_.get();
}

void FrameDrawContext::SetUp(Frix buffer) {
  const std::optional<FrameGeometry> geometry = MeasureDestination(buffer);
  if (!geometry) return;
  width_ = geometry->width;
  height_ = geometry->height;
  drawWidth_ = geometry->drawWidth;
  maskRowBytes_ = geometry->maskRowBytes;
  maskByteCount_ = geometry->maskByteCount;

  dc_ = host::CreateRasterContext();
  if (!dc_) return;

  frixLockPixels(buffer);
  frame_ = LockedFrame(buffer);

  supplier_.reset(penwork::NewOSSupplier());
  if (!supplier_) return;

  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(buffer));
  const std::int32_t rowBytes = frixGetRowbytes(buffer);
  if (pixels == nullptr) return;
  // The surface takes its rows top first while the buffer is bottom-up, so it starts at the last
  // row in memory and steps back by a negative stride: with height 4 and 64-byte rows, topRow is
  // pixels + 192.
  std::uint8_t* topRow = pixels + static_cast<std::ptrdiff_t>(height_ - 1) * rowBytes;
  surface_ = supplier_->NewBufferSurface(static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_),
                                         -rowBytes, penwork::kPixelFormatBGRX, topRow, penwork::RefP());
  if (!surface_) return;
  surface_->SetSurfaceOption(true);

  if (geometry->scaled) {
    penwork::Matrix scaleX;
    scaleX.m[0][0] = 1.0f / geometry->par;
    surface_->SetTransform(scaleX);
  }
}

}  // namespace tallyreel
