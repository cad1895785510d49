// A path: the figures as the caller described them, replayed at each fill or stroke.
#ifndef PENWORK_PATH_H
#define PENWORK_PATH_H

#include <variant>
#include <vector>

#include "platform/kelcore/ref_counted.h"
#include "platform/penwork/penwork.h"
#include "platform/penwork/testing_hooks.h"

namespace penwork::internal {

struct MoveSegment {
  Point to;
};
struct LineSegment {
  Point to;
};
// Joined to the current figure by a line from its current point, like a LineTo to its start.
struct ArcSegment {
  Point centre;
  float radius;
  double startRadians, sweepRadians;
};
// A closed figure of its own, one full turn in the sweep's direction; it leaves no current point.
struct CircleSegment {
  Point centre;
  float radius;
  double startRadians, sweepRadians;
};
using Segment = std::variant<MoveSegment, LineSegment, ArcSegment, CircleSegment>;

// Points and radii that are not finite are dropped as they come in: they describe no geometry.
class Path final : public kelcore::utility::RefCounted<PathInterface> {
 public:
  void MoveTo(Point point) override;
  void LineTo(Point point) override;
  void AddArc(Point centre, float radius, float startDegrees, float sweepDegrees) override;

  const std::vector<Segment>& Segments() const { return segments_; }

 private:
  LiveObject live_;
  std::vector<Segment> segments_;
};

}  // namespace penwork::internal

#endif
