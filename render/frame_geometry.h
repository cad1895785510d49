// The sizes a frame's drawing context and image masks are made with.
#ifndef RENDER_FRAME_GEOMETRY_H
#define RENDER_FRAME_GEOMETRY_H

#include <cstdint>
#include <optional>

#include "host/pixels.h"

namespace tallyreel {

struct FrameGeometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // width x par + 0.5 in single precision, truncated: the picture's width in
  // square drawing units.
  std::int32_t drawWidth = 0;
  float par = 1;
  // Whether the surface divides x by par on the way to the pixels.
  bool scaled = false;
  std::int32_t maskRowBytes = 0;
  std::int32_t maskByteCount = 0;
};

// Bytes in one mask row: the 4 x width bits rounded up to an even byte count.
std::int64_t MaskRowBytes(std::int64_t width);

// The geometry of a width x height frame with that pixel aspect value
// (numerator in the upper 16 bits). Nothing when the frame is empty or when a
// size made from it does not fit its type: the 4x raster's sides, the mask's
// byte count (32-bit signed, the read-back's count), drawWidth.
std::optional<FrameGeometry> MeasureFrame(std::int32_t width, std::int32_t height, std::uint32_t aspect);

// The geometry of a frame drawn into buffer, its bounds moved to the origin.
// Nothing for a buffer no frame may be written into: one MeasureFrame refuses,
// one whose rows are narrower than the width (a short or negative stride), or
// one without pixel memory.
// Painting and a copy from the cache both go by this one answer.
std::optional<FrameGeometry> MeasureDestination(Frix buffer);

}  // namespace tallyreel

#endif
