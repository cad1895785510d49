/*
 * Makes the library's objects behind one supplier interface. Surfaces and images go through their
 * Make functions, which can refuse a buffer and return null, while pens, brushes and paths are
 * constructed directly and have no such refusal. The keepAlive reference is moved along to the
 * object that needs it.
 */
#include <new>
#include <utility>

#include "platform/penwork/buffer_image.h"
#include "platform/penwork/buffer_surface.h"
#include "platform/penwork/paint.h"
#include "platform/penwork/path.h"
#include "platform/penwork/penwork.h"
#include "platform/penwork/testing_hooks.h"

namespace penwork {
namespace {

class OSSupplier final : public SupplierInterface {
 public:
  SurfaceP NewBufferSurface(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, std::int32_t pixelFormat,
                            void* topRow, RefP keepAlive) override {
    return internal::BufferSurface::Make(width, height, rowBytes, pixelFormat, topRow, std::move(keepAlive));
  }
  // Odd colours or widths do not fail here; the Pen constructor turns them into usable values.
  PenP NewPen(const ColorRGBA& colour, float width) override { return PenP(new internal::Pen(colour, width)); }
  BrushP NewBrush(const ColorRGBA& colour) override { return BrushP(new internal::Brush(colour)); }
  BufferImageP NewBufferImage(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                              std::int32_t pixelFormat, void* pixels, RefP keepAlive) override {
    return internal::BufferImage::Make(width, height, rowBytes, pixelFormat, pixels, std::move(keepAlive));
  }
  PathP NewPath() override { return PathP(new internal::Path()); }

 private:
  internal::LiveObject live_;
};

}  // namespace

SupplierInterface* NewOSSupplier() {
  if (internal::TakeSupplierFault()) return nullptr;
  // Running out of memory for the supplier gives null, whereas the plain new in its methods
  // throws.
  return new (std::nothrow) OSSupplier();
}

}  // namespace penwork
