// Cutting outlines down to a box around the surface.
//
// cairo keeps device coordinates in 24.8 fixed point, which wraps beyond about 8.4 million pixels:
// geometry that far out would come back across the surface. Cutting every outline to a box a little
// larger than the surface first keeps what reaches cairo small and leaves the pixels inside unchanged.
#ifndef PENWORK_CLIP_H
#define PENWORK_CLIP_H

#include "platform/penwork/outline.h"

namespace penwork::internal {

struct Box {
  double left, top, right, bottom;
};

// Every figure as a closed polygon cut to the box; the winding number of every point inside the box
// is kept, so either fill rule gives the same inside there.
Outline CutForFill(const Outline& outline, const Box& box);

// The parts of every figure's edges that lie inside the box. A figure wholly inside is kept as it
// is; any other becomes open runs whose new ends lie on the box's border.
Outline CutForStroke(const Outline& outline, const Box& box);

}  // namespace penwork::internal

#endif
