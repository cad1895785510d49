/*
 * Decides from the numbers alone whether a buffer can be used; no pixel is read.
 */
#include "platform/penwork/buffer_layout.h"

#include <cstdlib>

#include "platform/penwork/penwork.h"

namespace penwork::internal {

bool IsUsableBuffer(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, std::int32_t pixelFormat,
                    const void* pixels) {
  // Widened first: in 32 bits a width of 0x40000000 times 4 would wrap to 0 and pass.
  const std::int64_t rowLength = std::int64_t{width} * 4;
  return pixelFormat == kPixelFormatBGRX && pixels != nullptr && width > 0 && height > 0 &&
         std::llabs(std::int64_t{rowBytes}) >= rowLength;
}

}  // namespace penwork::internal
