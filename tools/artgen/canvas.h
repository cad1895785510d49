// A grey drawing surface for one picture, read back as one bit per pixel.
#ifndef TOOLS_ARTGEN_CANVAS_H
#define TOOLS_ARTGEN_CANVAS_H

#include "tools/artgen/cairo_handles.h"
#include "tools/artgen/one_bit_picture.h"

namespace tallyreel::artgen {

enum class Shade { Black, White };

class Canvas {
 public:
  // Throws std::runtime_error when cairo cannot make the surface.
  Canvas(int width, int height, Shade background);

  cairo_t* Context() const { return context_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Every pixel at least half white becomes white: a fixed threshold, so the
  // same drawing always gives the same bits.
  OneBitPicture Threshold() const;

 private:
  int width_;
  int height_;
  SurfaceHandle surface_;
  ContextHandle context_;
};

void SetShade(cairo_t* context, Shade shade);

}  // namespace tallyreel::artgen

#endif
