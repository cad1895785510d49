// What a frame is painted through: a drawing surface over the buffer's own
// pixels for the vector layers, and a one-bit scratch raster at four times
// the frame's resolution for the card and numeral images.
#ifndef RENDER_FRAME_DRAW_CONTEXT_H
#define RENDER_FRAME_DRAW_CONTEXT_H

#include <cstdint>
#include <memory>

#include "host/drawing.h"
#include "host/pixels.h"
#include "host/raster.h"

namespace tallyreel {

// One per frame, on the caller's stack. Construction stops at the first step
// that fails; destruction releases whatever was made, in either case.
class FrameDrawContext {
 public:
  explicit FrameDrawContext(Frix buffer);
  FrameDrawContext(const FrameDrawContext&) = delete;
  FrameDrawContext& operator=(const FrameDrawContext&) = delete;
  ~FrameDrawContext() = default;

  // Raster context, locked frame, supplier and surface are all present.
  bool IsBuilt() const;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t drawWidth() const { return drawWidth_; }
  std::int32_t maskRowBytes() const { return maskRowBytes_; }
  std::int32_t maskByteCount() const { return maskByteCount_; }

  host::RasterContextHandle dc() const { return dc_.get(); }
  // The scratch raster, 4 x width by 4 x height, made and selected into dc
  // on first use: most frames draw no image that needs one, and making it
  // would clear and fault in 16 bytes for every frame pixel. Null when it
  // cannot be made; a later call tries again.
  host::RasterBitmapHandle maskBitmap();
  Frix frame() const { return frame_.get(); }
  penwork::SupplierInterface* supplier() const { return supplier_.get(); }
  penwork::SurfaceInterface* surface() const { return surface_.get(); }

 private:
  void SetUp(Frix buffer);

  using LockedFrame = host::PixelLock;

  std::int32_t drawWidth_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t maskRowBytes_ = 0;
  std::int32_t maskByteCount_ = 0;
  // Members go in reverse order of declaration, which is the tear-down's:
  // unlock the frame, put the raster's first object back, delete the bitmap,
  // then the raster context, drop the surface, delete the supplier.
  std::unique_ptr<penwork::SupplierInterface> supplier_;
  penwork::SurfaceP surface_;
  host::RasterContext dc_;
  host::RasterBitmap maskBitmap_;
  host::RasterSelection savedObject_;
  LockedFrame frame_;
};

}  // namespace tallyreel

#endif
