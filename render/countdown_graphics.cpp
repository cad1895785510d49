/*
 * Turns the numeric layouts of the countdown geometry into toolkit paths, pens and brushes and
 * draws them on the context's surface. Toolkit objects are tested before use, and a stroke or fill
 * that lacks one is left out without any report to the caller.
 */
#include "render/countdown_graphics.h"

#include <iterator>

#include "render/countdown_geometry.h"
#include "render/target_coverage.h"

namespace tallyreel {
namespace {

penwork::PathP CirclePath(penwork::SupplierInterface& supplier, const Circle& circle) {
  penwork::PathP path = supplier.NewPath();
  if (path) path->AddArc(circle.centre, circle.radius, 0.0f, 360.0f);
  return path;
}

void Stroke(FrameDrawContext& context, const penwork::PenP& pen, const penwork::PathP& path) {
  if (pen && path) context.surface()->StrokePath(*pen, *path);
}

}  // namespace

void PaintSweep(FrameDrawContext& context, std::uint32_t wipeColor, double angle) {
  penwork::SupplierInterface& supplier = *context.supplier();
  const SweepFigure figure = LayOutSweep(context.drawWidth(), context.height(), angle);
  const penwork::PenP outline = supplier.NewPen(ToolkitColor(kBlack), figure.penWidth);
  const penwork::BrushP fill = supplier.NewBrush(ToolkitColor(wipeColor));
  const penwork::PathP path = supplier.NewPath();
  // Fill and outline share this path, so without it neither is drawn; a missing brush or pen costs
  // only its own step.
  if (!path) return;
  // The figure starts and ends at the centre, so the last LineTo closes it. An angle of pi passes
  // two corners and gives 6 points.
  path->MoveTo(figure.points[0]);
  for (std::size_t i = 1; i < figure.count; ++i) path->LineTo(figure.points[i]);
  // The outline goes over the fill.
  if (fill) context.surface()->FillPath(*fill, *path, 1);
  Stroke(context, outline, path);
}

void StrokeTargetPart(penwork::SupplierInterface& supplier, penwork::SurfaceInterface& surface,
                      const TargetLayout& target, std::size_t part, std::uint32_t colour) {
  // Any part other than 0 and 1 ends up as the inner circle.
  const bool lines = part == 0;
  const penwork::PenP pen = supplier.NewPen(ToolkitColor(colour), lines ? target.linePenWidth : target.circlePenWidth);
  penwork::PathP path;
  if (lines) {
    path = supplier.NewPath();
    if (path) {
      path->MoveTo(target.vertical.from);
      path->LineTo(target.vertical.to);
      // A second MoveTo keeps the lines unconnected, though one stroke draws both.
      path->MoveTo(target.horizontal.from);
      path->LineTo(target.horizontal.to);
    }
  } else {
    path = CirclePath(supplier, part == 1 ? target.outer : target.inner);
  }
  if (pen && path) surface.StrokePath(*pen, *path);
}

void PaintTarget(FrameDrawContext& context, std::uint32_t lineColor, std::uint32_t targetColor) {
  // Every sweep frame of a size shows the same target: its coverage is kept.
  if (LayKeptTarget(context, lineColor, targetColor)) return;
  const TargetLayout target = LayOutTarget(context.drawWidth(), context.height());
  // The index is the part number, so this order sets both the colours and what lies on top:
  // circles over lines.
  const std::uint32_t colours[] = {lineColor, targetColor, targetColor};
  for (std::size_t part = 0; part < std::size(colours); ++part) {
    StrokeTargetPart(*context.supplier(), *context.surface(), target, part, colours[part]);
  }
}

void PaintOutMarker(FrameDrawContext& context) {
  penwork::SupplierInterface& supplier = *context.supplier();
  // A width of 720 gives a ring centred at (639, 81) with radius 27 and a pen of 9.
  const OutMarkerLayout marker = LayOutOutMarker(context.drawWidth());
  const penwork::PathP ring = CirclePath(supplier, marker.ring);
  const penwork::PenP pen = supplier.NewPen(ToolkitColor(kLightGrey), marker.penWidth);
  Stroke(context, pen, ring);
}

}  // namespace tallyreel
