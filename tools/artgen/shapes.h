// The plain shapes of the cards, filled with the context's source.
#ifndef TOOLS_ARTGEN_SHAPES_H
#define TOOLS_ARTGEN_SHAPES_H

#include <initializer_list>

#include "tools/artgen/cairo_handles.h"
#include "tools/artgen/lettering.h"

namespace tallyreel::artgen {

struct Point {
  double x = 0;
  double y = 0;
};

void FillRectangle(cairo_t* context, const Box& box);
void FillDisc(cairo_t* context, Point centre, double radius);
// A ring `thickness` wide whose outside edge has the given radius.
void FillRing(cairo_t* context, Point centre, double outerRadius, double thickness);
void FillPolygon(cairo_t* context, std::initializer_list<Point> corners);

}  // namespace tallyreel::artgen

#endif
