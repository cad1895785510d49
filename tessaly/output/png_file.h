// Frames as PNG files, the top row first as people expect, tagged with the
// frame's pixel aspect.
#ifndef TESSALY_OUTPUT_PNG_FILE_H
#define TESSALY_OUTPUT_PNG_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixhold/pixhold.h"
#include "tessaly/base/result.h"
#include "tessaly/units/units.h"

namespace tessaly {

// Rows of bgrx pixels from the top one down (stride bytes apart, negative
// for rows stored bottom-up) as the bytes of an opaque RGB PNG tagged with
// the pixel aspect; why not when they cannot be encoded.
struct BgrxRows {
  const std::uint8_t* top;
  std::ptrdiff_t stride;
  std::uint32_t width;
  std::uint32_t height;
  PixelAspect aspect;
};
Result<std::vector<std::uint8_t>> EncodePng(const BgrxRows& rows);

// A frame buffer (bgrx, rows bottom-up) the same way.
Result<std::vector<std::uint8_t>> EncodePng(Frix frame);

// The same, written whole to path (through a partial file).
Result<void> WritePng(Frix frame, const std::string& path);

}  // namespace tessaly

#endif
