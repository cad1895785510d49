#include "platform/penwork/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace penwork::internal {
namespace {

bool IsFinite(Point point) { return std::isfinite(point.x) && std::isfinite(point.y); }

double Radians(float degrees) { return degrees * (std::numbers::pi / 180.0); }

}  // namespace

void Path::MoveTo(Point point) {
  if (IsFinite(point)) segments_.push_back(MoveSegment{point});
}

void Path::LineTo(Point point) {
  if (IsFinite(point)) segments_.push_back(LineSegment{point});
}

void Path::AddArc(Point centre, float radius, float startDegrees, float sweepDegrees) {
  if (!IsFinite(centre) || !std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) {
    return;
  }
  // A negative radius has no shape of its own; it is drawn as the centre point, like a radius of 0.
  radius = std::max(radius, 0.0f);
  if (std::fabs(sweepDegrees) >= 360.0f) {
    segments_.push_back(CircleSegment{centre, radius, Radians(startDegrees), std::copysign(2 * std::numbers::pi, sweepDegrees)});
  } else {
    segments_.push_back(ArcSegment{centre, radius, Radians(startDegrees), Radians(sweepDegrees)});
  }
}

}  // namespace penwork::internal
