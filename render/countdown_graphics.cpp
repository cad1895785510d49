#include "render/countdown_graphics.h"

#include "render/countdown_geometry.h"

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
  if (!path) return;
  path->MoveTo(figure.points[0]);
  for (std::size_t i = 1; i < figure.count; ++i) path->LineTo(figure.points[i]);
  // The outline goes over the fill.
  if (fill) context.surface()->FillPath(*fill, *path, 1);
  Stroke(context, outline, path);
}

void PaintTarget(FrameDrawContext& context, std::uint32_t lineColor, std::uint32_t targetColor) {
  penwork::SupplierInterface& supplier = *context.supplier();
  const TargetLayout target = LayOutTarget(context.drawWidth(), context.height());
  {
    const penwork::PenP linePen = supplier.NewPen(ToolkitColor(lineColor), target.linePenWidth);
    const penwork::PathP cross = supplier.NewPath();
    if (cross) {
      cross->MoveTo(target.vertical.from);
      cross->LineTo(target.vertical.to);
      cross->MoveTo(target.horizontal.from);
      cross->LineTo(target.horizontal.to);
    }
    Stroke(context, linePen, cross);
  }
  const penwork::PenP circlePen = supplier.NewPen(ToolkitColor(targetColor), target.circlePenWidth);
  Stroke(context, circlePen, CirclePath(supplier, target.outer));
  Stroke(context, circlePen, CirclePath(supplier, target.inner));
}

void PaintOutMarker(FrameDrawContext& context) {
  penwork::SupplierInterface& supplier = *context.supplier();
  const OutMarkerLayout marker = LayOutOutMarker(context.drawWidth());
  const penwork::PathP ring = CirclePath(supplier, marker.ring);
  const penwork::PenP pen = supplier.NewPen(ToolkitColor(kLightGrey), marker.penWidth);
  Stroke(context, pen, ring);
}

}  // namespace tallyreel
