// Outlines: a path's figures as straight-edged polygons in device pixels, in double precision.
#ifndef PENWORK_OUTLINE_H
#define PENWORK_OUTLINE_H

#include <vector>

#include "platform/penwork/path.h"

namespace penwork::internal {

struct DevicePoint {
  double x = 0, y = 0;
  friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

struct Figure {
  std::vector<DevicePoint> points;
  bool closed = false;
};

using Outline = std::vector<Figure>;

// Drawing units to device pixels: x' = xx x + xy y + x0, y' = yx x + yy y + y0.
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  DevicePoint Apply(double x, double y) const;
  // Finite and not singular: only such a map gives fills an area.
  bool IsInvertible() const;
  // The most a unit length is stretched in any direction.
  double LargestStretch() const;
};

// Arcs become chords no further than a tenth of a pixel from the true curve.
Outline TraceOutline(const std::vector<Segment>& segments, const Affine& toDevice);

}  // namespace penwork::internal

#endif
