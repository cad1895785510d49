#include "platform/penwork/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace penwork::internal {
namespace {

constexpr double kFlatness = 0.1;
// Bounds the work for absurd radii; chords of a full circle stay within a pixel up to a radius of 1e9 px.
constexpr double kMostChords = 65536;

// Chords needed for `sweep` radians at a device radius, so that none strays more than kFlatness.
int ChordCount(double deviceRadius, double sweep) {
  if (deviceRadius <= kFlatness) return 1;
  const double step = 2 * std::acos(1 - kFlatness / deviceRadius);
  return static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / step), 1.0, kMostChords));
}

class Tracer {
 public:
  explicit Tracer(const Affine& toDevice) : toDevice_(toDevice), stretch_(toDevice.LargestStretch()) {}

  void operator()(const MoveSegment& move) {
    outline_.emplace_back();
    Extend(Map(move.to));
  }
  void operator()(const LineSegment& line) { Extend(Map(line.to)); }
  void operator()(const ArcSegment& arc) {
    const int chords = ChordCount(arc.radius * stretch_, arc.sweepRadians);
    for (int i = 0; i <= chords; ++i) {
      Extend(OnCircle(arc.centre, arc.radius, arc.startRadians + arc.sweepRadians * i / chords));
    }
  }
  void operator()(const CircleSegment& circle) {
    Figure& figure = outline_.emplace_back();
    const int chords = ChordCount(circle.radius * stretch_, circle.sweepRadians);
    for (int i = 0; i < chords; ++i) {
      figure.points.push_back(OnCircle(circle.centre, circle.radius, circle.startRadians + circle.sweepRadians * i / chords));
    }
    figure.closed = true;
  }

  Outline Take() { return std::move(outline_); }

 private:
  DevicePoint Map(Point point) const { return toDevice_.Apply(point.x, point.y); }
  DevicePoint OnCircle(Point centre, float radius, double angle) const {
    return toDevice_.Apply(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
  }
  // With no open figure (at the start, after a circle) a segment starts one at its first point.
  void Extend(DevicePoint point) {
    if (outline_.empty() || outline_.back().closed) outline_.emplace_back();
    outline_.back().points.push_back(point);
  }

  Affine toDevice_;
  double stretch_;
  Outline outline_;
};

}  // namespace

DevicePoint Affine::Apply(double x, double y) const { return {xx * x + xy * y + x0, yx * x + yy * y + y0}; }

bool Affine::IsInvertible() const {
  const double determinant = xx * yy - xy * yx;
  return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(determinant) && determinant != 0;
}

double Affine::LargestStretch() const {
  // The larger singular value of the linear part.
  const double sum = xx * xx + yx * yx + xy * xy + yy * yy;
  const double determinant = xx * yy - xy * yx;
  const double spread = std::sqrt(std::max(0.0, sum * sum - 4 * determinant * determinant));
  return std::sqrt((sum + spread) / 2);
}

Outline TraceOutline(const std::vector<Segment>& segments, const Affine& toDevice) {
  Tracer tracer(toDevice);
  for (const Segment& segment : segments) std::visit(tracer, segment);
  return tracer.Take();
}

}  // namespace penwork::internal
