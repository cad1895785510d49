// Blending a one-bit mask at four times a frame's resolution into the frame
// in one colour, each pixel by the share of its 4 x 4 mask bits that are set.
#ifndef RENDER_IMAGE_BLEND_H
#define RENDER_IMAGE_BLEND_H

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "host/pixels.h"

namespace tallyreel {

// For n = 0 to 16 set bits: the old value's weight 255 - k and the colour's
// red, green and blue times k, with k = 255 x n / 16.
struct Coverage {
  std::uint16_t keep, red, green, blue;
};
using CoverageTable = std::array<Coverage, 17>;
CoverageTable MakeCoverageTable(std::uint32_t color);

// mask: 4 x height rows of maskRowBytes bytes, top row first, the most
// significant bit leftmost; bytes beyond its end count as unset. A pixel
// without a set bit keeps all four bytes; the fourth byte is never written.
void BlendImageMask(Frix frame, std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                    std::int32_t height, std::uint32_t color);

// The frame pixels [left, right) x [top, bottom) under which every set bit of
// a mask lies; the blend reads the mask no further than that.
struct MaskBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = std::numeric_limits<std::int32_t>::max();
  std::int32_t bottom = std::numeric_limits<std::int32_t>::max();
};
void BlendImageMask(Frix frame, std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                    std::int32_t height, std::uint32_t color, const MaskBounds& bounds);

// A mask as the frame pixels it covers: each row's runs of pixels that have
// a set bit, a run whose every pixel has all 16 set apart from a run with
// each pixel's count (1 to 16). Blended, it gives the bytes the mask gives;
// a numeral's or a card's is its edges' pixels, a fraction of its mask.
struct MaskCoverage {
  struct Run {
    std::int32_t row = 0;  // 0 is the top of the picture
    std::int32_t left = 0;
    std::int32_t count = 0;
    bool full = false;  // every pixel covered: no counts of its own
  };
  std::vector<Run> runs;
  std::vector<std::uint8_t> counts;  // the pixels of the runs that are not full, in order
  std::size_t Bytes() const { return runs.size() * sizeof(Run) + counts.size(); }
};
// The coverage of the mask as BlendImageMask with these bounds reads it.
MaskCoverage MeasureMaskCoverage(std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                                 std::int32_t height, const MaskBounds& bounds);
void BlendMaskCoverage(Frix frame, const MaskCoverage& coverage, std::int32_t width, std::int32_t height,
                       std::uint32_t color);

}  // namespace tallyreel

#endif
