// Whether caller-owned memory can hold a penwork surface or image.
#ifndef PENWORK_BUFFER_LAYOUT_H
#define PENWORK_BUFFER_LAYOUT_H

#include <cstdint>

namespace penwork::internal {

// bgrx pixels at a non-null address, a non-empty size, rows at least width x 4 bytes apart.
bool IsUsableBuffer(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes, std::int32_t pixelFormat,
                    const void* pixels);

}  // namespace penwork::internal

#endif
