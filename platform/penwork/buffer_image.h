// An image showing caller-owned bgrx memory, without a copy.
#ifndef PENWORK_BUFFER_IMAGE_H
#define PENWORK_BUFFER_IMAGE_H

#include <cstdint>

#include "platform/kelcore/ref_counted.h"
#include "platform/penwork/penwork.h"
#include "platform/penwork/testing_hooks.h"

namespace penwork::internal {

// Size, stride and address stay fixed from construction on, as no method changes them; the private
// constructor makes Make the only way in.
class BufferImage final : public kelcore::utility::RefCounted<ImageInterface> {
 public:
  // Null unless IsUsableBuffer holds.
  static BufferImageP Make(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, std::int32_t pixelFormat,
                           void* pixels, RefP keepAlive);

  std::uint32_t GetWidth() const override { return width_; }
  std::uint32_t GetHeight() const override { return height_; }
  const void* TopRow() const { return pixels_; }
  // Can be negative, as the layout check looks only at its magnitude: with -400, row 1 starts 400
  // bytes before TopRow.
  std::int32_t RowBytes() const { return rowBytes_; }

 private:
  BufferImage(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, void* pixels, RefP keepAlive);

  LiveObject live_;
  // Holds a reference for as long as the image lives, because pixels_ itself owns nothing.
  RefP keepAlive_;
  std::uint32_t width_, height_;
  std::int32_t rowBytes_;
  void* pixels_;
};

}  // namespace penwork::internal

#endif
