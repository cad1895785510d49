#include "platform/penwork/clip.h"

#include <algorithm>
#include <array>
#include <utility>

namespace penwork::internal {
namespace {

// One side of the box: the half-plane where a coordinate stays on the near side of a bound.
struct Side {
  double DevicePoint::*axis;
  double bound;
  bool keepBelow;

  bool Keeps(const DevicePoint& point) const { return keepBelow ? point.*axis <= bound : point.*axis >= bound; }
  DevicePoint Crossing(const DevicePoint& from, const DevicePoint& to) const {
    const double t = (bound - from.*axis) / (to.*axis - from.*axis);
    DevicePoint point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    point.*axis = bound;
    return point;
  }
};

std::array<Side, 4> SidesOf(const Box& box) {
  return {{{&DevicePoint::x, box.left, false},
           {&DevicePoint::x, box.right, true},
           {&DevicePoint::y, box.top, false},
           {&DevicePoint::y, box.bottom, true}}};
}

// Sutherland-Hodgman against one side; what is cut away is replaced by a run along the side.
std::vector<DevicePoint> CutPolygon(const std::vector<DevicePoint>& polygon, const Side& side) {
  std::vector<DevicePoint> kept;
  if (polygon.empty()) return kept;
  const DevicePoint* previous = &polygon.back();
  for (const DevicePoint& point : polygon) {
    if (side.Keeps(point)) {
      if (!side.Keeps(*previous)) kept.push_back(side.Crossing(*previous, point));
      kept.push_back(point);
    } else if (side.Keeps(*previous)) {
      kept.push_back(side.Crossing(*previous, point));
    }
    previous = &point;
  }
  return kept;
}

// Liang-Barsky: the part of the edge from..to inside the box as parameters [enter, leave] of 0..1.
bool CutEdge(const DevicePoint& from, const DevicePoint& to, const Box& box, double& enter, double& leave) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const std::array<std::pair<double, double>, 4> limits{{{-dx, from.x - box.left},
                                                         {dx, box.right - from.x},
                                                         {-dy, from.y - box.top},
                                                         {dy, box.bottom - from.y}}};
  enter = 0;
  leave = 1;
  for (const auto& [towards, room] : limits) {
    if (towards == 0) {
      if (room < 0) return false;
      continue;
    }
    const double t = room / towards;
    if (towards < 0) {
      if (t > leave) return false;
      if (t > enter) enter = t;
    } else {
      if (t < enter) return false;
      if (t < leave) leave = t;
    }
  }
  return true;
}

DevicePoint Along(const DevicePoint& from, const DevicePoint& to, double t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

bool Holds(const Box& box, const DevicePoint& point) {
  return point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
}

void CutFigureForStroke(const Figure& figure, const Box& box, Outline& runs) {
  const auto away = std::find_if(figure.points.begin(), figure.points.end(),
                                 [&](const DevicePoint& point) { return !Holds(box, point); });
  // The box is convex: with every corner inside, so is every edge, and the figure stays whole.
  if (away == figure.points.end()) {
    runs.push_back(figure);
    return;
  }
  // A closed figure is walked from a corner outside, so that no run has to turn its starting corner.
  std::vector<DevicePoint> points;
  if (figure.closed) {
    points.insert(points.end(), away, figure.points.end());
    points.insert(points.end(), figure.points.begin(), away + 1);
  } else {
    points = figure.points;
  }
  bool joined = false;  // the last kept edge reached its own end, so the next one carries on from it
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    double enter = 0, leave = 1;
    if (!CutEdge(points[i], points[i + 1], box, enter, leave)) {
      joined = false;
      continue;
    }
    if (!joined || enter > 0) runs.push_back(Figure{{Along(points[i], points[i + 1], enter)}, false});
    runs.back().points.push_back(leave == 1 ? points[i + 1] : Along(points[i], points[i + 1], leave));
    joined = leave == 1;
  }
}

}  // namespace

Outline CutForFill(const Outline& outline, const Box& box) {
  Outline cut;
  for (const Figure& figure : outline) {
    std::vector<DevicePoint> polygon = figure.points;
    for (const Side& side : SidesOf(box)) polygon = CutPolygon(polygon, side);
    if (polygon.size() >= 3) cut.push_back(Figure{std::move(polygon), true});
  }
  return cut;
}

Outline CutForStroke(const Outline& outline, const Box& box) {
  Outline runs;
  for (const Figure& figure : outline) CutFigureForStroke(figure, box, runs);
  return runs;
}

}  // namespace penwork::internal
