// Frame buffers for tests, read and written by picture coordinates (y = 0 is
// the top row, which lies last in memory).
#ifndef TESTS_RENDER_FRAME_PIXELS_H
#define TESTS_RENDER_FRAME_PIXELS_H

#include <cstdint>
#include <ostream>
#include <vector>

#include "host/pixels.h"

namespace tallyreel::testing {

struct Bgrx {
  std::uint8_t blue = 0, green = 0, red = 0, fourth = 0;
  bool operator==(const Bgrx&) const = default;
};
void PrintTo(const Bgrx& pixel, std::ostream* out);

// The pixel a settings colour (red in the lowest byte) is filled as.
Bgrx PixelOf(std::uint32_t color, std::uint8_t fourth = 0);

host::FrixRef NewFrame(std::int32_t width, std::int32_t height, std::uint32_t aspect = 0x00010001);

Bgrx PixelAt(Frix frame, std::int32_t x, std::int32_t y);
// The pixel without its fourth byte, which carries no colour and which the
// drawing toolkit may write as it likes.
Bgrx ColourAt(Frix frame, std::int32_t x, std::int32_t y);
void SetPixel(Frix frame, std::int32_t x, std::int32_t y, Bgrx pixel);

// Every pixel different and every fourth byte set, so that any write shows.
void FillPattern(Frix frame);
// The picture's bytes, top row first, without row padding.
std::vector<std::uint8_t> Snapshot(Frix frame);

}  // namespace tallyreel::testing

#endif
