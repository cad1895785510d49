// The vector layers of a leader frame, drawn through a built context.
#ifndef RENDER_COUNTDOWN_GRAPHICS_H
#define RENDER_COUNTDOWN_GRAPHICS_H

#include <cstddef>
#include <cstdint>

#include "render/countdown_geometry.h"
#include "render/frame_draw_context.h"

namespace tallyreel {

// A wedge in wipeColor from 12 o'clock clockwise through angle radians,
// outlined in black.
void PaintSweep(FrameDrawContext& context, std::uint32_t wipeColor, double angle);
// Cross lines through the centre in lineColor, two circles in targetColor.
void PaintTarget(FrameDrawContext& context, std::uint32_t lineColor, std::uint32_t targetColor);
// One of the target's strokes in colour: 0 the cross lines, 1 the outer
// circle, 2 the inner one, painted in that order.
void StrokeTargetPart(penwork::SupplierInterface& supplier, penwork::SurfaceInterface& surface,
                      const TargetLayout& target, std::size_t part, std::uint32_t colour);
// A small light-grey ring near the top-right corner.
void PaintOutMarker(FrameDrawContext& context);

}  // namespace tallyreel

#endif
