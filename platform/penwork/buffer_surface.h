// A drawing surface laid straight over caller-owned bgrx memory.
#ifndef PENWORK_BUFFER_SURFACE_H
#define PENWORK_BUFFER_SURFACE_H

#include <cstdint>

#include "platform/kelcore/ref_counted.h"
#include "platform/penwork/cairo_handles.h"
#include "platform/penwork/outline.h"
#include "platform/penwork/penwork.h"
#include "platform/penwork/testing_hooks.h"

namespace penwork::internal {

class BufferSurface final : public kelcore::utility::RefCounted<SurfaceInterface> {
 public:
  // Null unless IsUsableBuffer holds and cairo takes the memory (it wants a stride that is a
  // multiple of 4 and sides of at most 32767 pixels). topRow is the picture's top row; the origin is
  // its left end, y runs down and each lower row lies rowBytes further on.
  static SurfaceP Make(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, std::int32_t pixelFormat,
                       void* topRow, RefP keepAlive);

  // Paths, pens and brushes that penwork did not make are ignored.
  void FillPath(const BrushInterface& brush, const PathInterface& path, std::int32_t mode) override;
  void StrokePath(const PenInterface& pen, const PathInterface& path) override;
  void SetTransform(const Matrix& matrix) override;
  void SetSurfaceOption(bool on) override;

 private:
  BufferSurface(CairoSurface pixels, int width, int height, RefP keepAlive);

  template <class Finish>
  void Draw(const Outline& outline, const ColorRGBA& colour, Finish&& finish);

  LiveObject live_;
  RefP keepAlive_;  // outlives pixels_, which may still be flushed into that memory as it goes
  CairoSurface pixels_;
  int width_, height_;
  Affine toDevice_;
  bool antialias_ = true;
};

}  // namespace penwork::internal

#endif
