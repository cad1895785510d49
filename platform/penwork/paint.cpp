/*
 * Cleans colours and widths once, at construction, so that drawing code can use them unchecked.
 */
#include "platform/penwork/paint.h"

#include <algorithm>
#include <cmath>

namespace penwork::internal {
namespace {

// NaN is tested first because it fails both of clamp's comparisons and would come through
// unchanged.
float UsableChannel(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

ColorRGBA UsableColour(const ColorRGBA& colour) {
  return {UsableChannel(colour.red), UsableChannel(colour.green), UsableChannel(colour.blue),
          UsableChannel(colour.alpha)};
}

// Widths of -2, infinity or NaN all end as 0.
Pen::Pen(const ColorRGBA& colour, float width)
    : colour_(UsableColour(colour)), width_(std::isfinite(width) && width > 0 ? width : 0.0) {}

Brush::Brush(const ColorRGBA& colour) : colour_(UsableColour(colour)) {}

}  // namespace penwork::internal
