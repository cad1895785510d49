// Pens and brushes: a colour, and for a pen its width in drawing units.
#ifndef PENWORK_PAINT_H
#define PENWORK_PAINT_H

#include "platform/kelcore/ref_counted.h"
#include "platform/penwork/penwork.h"
#include "platform/penwork/testing_hooks.h"

namespace penwork::internal {

// Channels clamped to 0..1; a channel that is not a number becomes 0.
ColorRGBA UsableColour(const ColorRGBA& colour);

class Pen final : public kelcore::utility::RefCounted<PenInterface> {
 public:
  // A width below 0 or not finite becomes 0, which strokes nothing.
  Pen(const ColorRGBA& colour, float width);
  const ColorRGBA& Colour() const { return colour_; }
  double Width() const { return width_; }

 private:
  LiveObject live_;
  ColorRGBA colour_;
  double width_;
};

class Brush final : public kelcore::utility::RefCounted<BrushInterface> {
 public:
  explicit Brush(const ColorRGBA& colour);
  const ColorRGBA& Colour() const { return colour_; }

 private:
  LiveObject live_;
  ColorRGBA colour_;
};

}  // namespace penwork::internal

#endif
