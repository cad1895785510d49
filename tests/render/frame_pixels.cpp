/*
 * Gives the render tests access to single pixels of a frame by picture coordinates. PixelAddress
 * does the mapping to memory, and reads, writes, patterns and snapshots all go through it, so the
 * bottom-up row order is handled in one place.
 */
#include "tests/render/frame_pixels.h"

#include <cstring>

namespace tallyreel::testing {
namespace {

struct Size {
  std::int32_t width, height;
};

Size SizeOf(Frix frame) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Row 0 of the picture is the last in memory: in a frame 3 high, y = 0 starts 2 row strides in.
// The stride may exceed 4 x width. Coordinates are not range checked, so callers must stay inside
// the frame.
std::uint8_t* PixelAddress(Frix frame, std::int32_t x, std::int32_t y) {
  const Size size = SizeOf(frame);
  return static_cast<std::uint8_t*>(frixGetPixels(frame)) +
         static_cast<std::ptrdiff_t>(size.height - 1 - y) * frixGetRowbytes(frame) + 4 * x;
}

}  // namespace

// Found by GoogleTest when an assertion fails. The int conversions matter, as a stream would print
// 8-bit values as characters.
void PrintTo(const Bgrx& pixel, std::ostream* out) {
  *out << "(b " << int{pixel.blue} << ", g " << int{pixel.green} << ", r " << int{pixel.red} << ", x "
       << int{pixel.fourth} << ")";
}

Bgrx PixelOf(std::uint32_t color, std::uint8_t fourth) {
  // Red is the lowest byte of a colour but the third in memory: 0x302010 becomes blue 0x30, green
  // 0x20, red 0x10.
  return {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
          static_cast<std::uint8_t>(color), fourth};
}

host::FrixRef NewFrame(std::int32_t width, std::int32_t height, std::uint32_t aspect) {
  const tsRect bounds{0, 0, width, height};
  host::FrixRef frame(frixNew(&bounds));
  // A failed allocation is returned as an empty reference, without touching the aspect.
  if (frame) frixSetPixelAspectRatio(frame.get(), aspect);
  return frame;
}

Bgrx PixelAt(Frix frame, std::int32_t x, std::int32_t y) {
  const std::uint8_t* at = PixelAddress(frame, x, y);
  return {at[0], at[1], at[2], at[3]};
}

Bgrx ColourAt(Frix frame, std::int32_t x, std::int32_t y) {
  Bgrx pixel = PixelAt(frame, x, y);
  pixel.fourth = 0;
  return pixel;
}

void SetPixel(Frix frame, std::int32_t x, std::int32_t y, Bgrx pixel) {
  std::uint8_t* at = PixelAddress(frame, x, y);
  at[0] = pixel.blue;
  at[1] = pixel.green;
  at[2] = pixel.red;
  at[3] = pixel.fourth;
}

void FillPattern(Frix frame) {
  const Size size = SizeOf(frame);
  for (std::int32_t y = 0; y < size.height; ++y) {
    for (std::int32_t x = 0; x < size.width; ++x) {
      SetPixel(frame, x, y,
               {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + y), 0xA5});
    }
  }
}

std::vector<std::uint8_t> Snapshot(Frix frame) {
  const Size size = SizeOf(frame);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
  for (std::int32_t y = 0; y < size.height; ++y) {
    const std::uint8_t* row = PixelAddress(frame, 0, y);
    // Copies the picture's part of the row alone, so pixel (x, y) lies at (y x width + x) x 4
    // whatever the stride.
    bytes.insert(bytes.end(), row, row + 4 * size.width);
  }
  return bytes;
}

}  // namespace tallyreel::testing
