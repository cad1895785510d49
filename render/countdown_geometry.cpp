#include "render/countdown_geometry.h"

#include <algorithm>
#include <cmath>

namespace tallyreel {
namespace {

struct PenRule {
  Pen pen;
  float divisor;
  bool roundedDown;
  float minimum;
};

// Each width is drawWidth / divisor, rounded down where marked, and never
// below its minimum.
constexpr PenRule kPenRules[] = {
    // pen                  divisor  rounded down  minimum
    {Pen::kSweepOutline,    150.0f,  true,         1.0f},
    {Pen::kCrossLines,      400.0f,  false,        0.5f},
    {Pen::kCircles,         150.0f,  true,         0.5f},
    {Pen::kOutMarkerRing,    75.0f,  true,         1.0f},
};

// The corners the wedge's outline passes, each once the angle is beyond its
// threshold (odd multiples of pi/4), outside the frame so that the border
// edges never show.
struct CornerRule {
  double beyond;
  bool right;
  bool bottom;
};

constexpr CornerRule kCornerRules[] = {
    // beyond (radians)    right  bottom
    {0.7853981633974483,   true,  false},  // top right
    {2.356194490192345,    true,  true},   // bottom right
    {3.9269908169872414,   false, true},   // bottom left
    {5.497787143782138,    false, false},  // top left
};

constexpr double kQuarterTurn = 1.5707963267948966;

}  // namespace

float PenWidth(Pen pen, float drawWidth) {
  const PenRule& rule = *std::find_if(std::begin(kPenRules), std::end(kPenRules),
                                      [pen](const PenRule& candidate) { return candidate.pen == pen; });
  float width = drawWidth / rule.divisor;
  if (rule.roundedDown) width = std::floor(width);
  return width > rule.minimum ? width : rule.minimum;
}

penwork::ColorRGBA ToolkitColor(std::uint32_t color) {
  return {static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
          static_cast<float>((color >> 16) & 0xFF) / 255.0f, 1.0f};
}

SweepFigure LayOutSweep(std::int32_t drawWidth, std::int32_t height, double angle) {
  const auto w = static_cast<float>(drawWidth);
  const auto h = static_cast<float>(height);
  const penwork::Point centre{w * 0.5f, h * 0.5f};

  SweepFigure figure;
  figure.penWidth = PenWidth(Pen::kSweepOutline, w);
  // Far enough beyond the border that no part of the pen reaches the frame:
  // only the two radii are outlined across it.
  const float outside = figure.penWidth * 0.5f + 2.0f;
  auto add = [&figure](penwork::Point point) { figure.points[figure.count++] = point; };
  add(centre);
  add({centre.x, -outside});
  for (const CornerRule& corner : kCornerRules) {
    if (angle > corner.beyond) add({corner.right ? w + outside : -outside, corner.bottom ? h + outside : -outside});
  }
  // The end lies farther out than any corner, so the closing edge crosses the
  // whole frame along the ray at angle; worked in double precision.
  const double reach = std::max(drawWidth, height);
  const double theta = angle - kQuarterTurn;
  add({static_cast<float>(std::cos(theta) * reach + double{centre.x}),
       static_cast<float>(std::sin(theta) * reach + double{centre.y})});
  add(centre);
  return figure;
}

TargetLayout LayOutTarget(std::int32_t drawWidth, std::int32_t height) {
  const auto w = static_cast<float>(drawWidth);
  const auto h = static_cast<float>(height);
  const penwork::Point centre{w * 0.5f, h * 0.5f};
  return {.vertical = {{centre.x, 0.0f}, {centre.x, h}},
          .horizontal = {{0.0f, centre.y}, {w, centre.y}},
          .linePenWidth = PenWidth(Pen::kCrossLines, w),
          .outer = {centre, h * 0.45f},
          .inner = {centre, h * 0.4f},
          .circlePenWidth = PenWidth(Pen::kCircles, w)};
}

OutMarkerLayout LayOutOutMarker(std::int32_t drawWidth) {
  const auto w = static_cast<float>(drawWidth);
  const auto b = static_cast<float>(static_cast<std::int32_t>(w * 0.075f));
  return {.ring = {{w - 1.5f * b, 1.5f * b}, 0.5f * b}, .penWidth = PenWidth(Pen::kOutMarkerRing, w)};
}

}  // namespace tallyreel
