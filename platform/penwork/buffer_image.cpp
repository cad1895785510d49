/*
 * Wraps the caller's pixels as an image and lets a reader get at them again through the public
 * interface. Make checks the layout before it constructs anything, and ReadBufferImage recovers
 * the concrete class to hand out size, stride and address without copying pixels.
 */
#include "platform/penwork/buffer_image.h"

#include <utility>

#include "platform/penwork/buffer_layout.h"

namespace penwork::internal {

BufferImageP BufferImage::Make(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                               std::int32_t pixelFormat, void* pixels, RefP keepAlive) {
  if (!IsUsableBuffer(width, height, rowBytes, pixelFormat, pixels)) return nullptr;
  // The format is not stored, since the check above admits only kPixelFormatBGRX.
  return BufferImageP(new BufferImage(width, height, rowBytes, pixels, std::move(keepAlive)));
}

BufferImage::BufferImage(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, void* pixels,
                         RefP keepAlive)
    : keepAlive_(std::move(keepAlive)), width_(width), height_(height), rowBytes_(rowBytes), pixels_(pixels) {}

}  // namespace penwork::internal

namespace penwork {

bool ReadBufferImage(const ImageInterface& image, BufferImagePixels& pixels) {
  const auto* buffer = dynamic_cast<const internal::BufferImage*>(&image);
  // An image of another class leaves the caller's struct untouched.
  if (buffer == nullptr) return false;
  pixels = {buffer->GetWidth(), buffer->GetHeight(), buffer->RowBytes(), buffer->TopRow()};
  return true;
}

}  // namespace penwork
