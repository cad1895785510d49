/*
 * Builds a shape on the context's current path and fills it at once, which leaves the path empty
 * for the next. Only FillPolygon clears the path first; the others would fill a path left pending
 * along with their own.
 */
#include "tools/artgen/shapes.h"

#include <numbers>

namespace tallyreel::artgen {

void FillRectangle(cairo_t* context, const Box& box) {
  cairo_rectangle(context, box.x, box.y, box.width, box.height);
  cairo_fill(context);
}

void FillDisc(cairo_t* context, Point centre, double radius) {
  cairo_new_sub_path(context);
  cairo_arc(context, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
  cairo_fill(context);
}

void FillRing(cairo_t* context, Point centre, double outerRadius, double thickness) {
  cairo_new_sub_path(context);
  cairo_arc(context, centre.x, centre.y, outerRadius, 0, 2 * std::numbers::pi);
  cairo_new_sub_path(context);
  // Runs against the outer circle, so under cairo's default winding rule the middle stays open.
  cairo_arc_negative(context, centre.x, centre.y, outerRadius - thickness, 2 * std::numbers::pi, 0);
  cairo_fill(context);
}

void FillPolygon(cairo_t* context, std::initializer_list<Point> corners) {
  cairo_new_path(context);
  for (const Point& corner : corners) cairo_line_to(context, corner.x, corner.y);
  cairo_close_path(context);
  cairo_fill(context);
}

}  // namespace tallyreel::artgen
