/*
 * Pins the countdown's geometry to worked numbers without painting anything. The layout functions
 * turn a drawing size, and for the sweep an angle, into plain shapes, which the tests compare
 * field by field or vertex by vertex. For the sweep, Points cuts the figure down to its used
 * vertices and IsPoint compares them in order. Coordinates have y growing downwards, and angles
 * run clockwise from 12 o'clock.
 */
#include "render/countdown_geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyreel {
namespace {

// One size with the values expected for it. The rows are filled by position, so the fields must
// keep the order of the table's columns; two swapped floats would still compile.
struct Frame {
  std::int32_t drawWidth, height;
  penwork::Point ringCentre;
  float ringRadius, ringPen, crossPen, outerRadius, innerRadius, circlePen, sweepPen;
};

TEST(CountdownGeometryTest, FramesOfTheUsualSizes) {
  // In these rows the ring's centre lies three radii from the right and top edges: 1920 - 3 x 72 =
  // 1704 and 3 x 72 = 216. The cross pen is drawWidth / 400 but at least 0.5, so 1920 gives 4.8
  // and 100 gives 0.5 instead of 0.25. The circles take 0.45 and 0.4 of the height. The two small
  // sizes hold the lower limits of the pens and a ring radius of 0.
  const Frame frames[] = {
      // drawWidth height  ring centre        radius ring pen cross pen outer  inner  circle pen sweep pen
      {1920,       1080,   {1704.0f, 216.0f}, 72.0f, 25.0f,   4.8f,     486.0f, 432.0f, 12.0f,    12.0f},
      {655,        480,    {581.5f,  73.5f},  24.5f, 8.0f,    1.6375f,  216.0f, 192.0f, 4.0f,     4.0f},
      {100,        100,    {89.5f,   10.5f},  3.5f,  1.0f,    0.5f,     45.0f,  40.0f,  0.5f,     1.0f},
      {13,         10,     {13.0f,   0.0f},   0.0f,  1.0f,    0.5f,     4.5f,   4.0f,   0.5f,     1.0f},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.drawWidth);
    const OutMarkerLayout marker = LayOutOutMarker(frame.drawWidth);
    EXPECT_FLOAT_EQ(marker.ring.centre.x, frame.ringCentre.x);
    EXPECT_FLOAT_EQ(marker.ring.centre.y, frame.ringCentre.y);
    EXPECT_FLOAT_EQ(marker.ring.radius, frame.ringRadius);
    EXPECT_FLOAT_EQ(marker.penWidth, frame.ringPen);

    const TargetLayout target = LayOutTarget(frame.drawWidth, frame.height);
    EXPECT_FLOAT_EQ(target.linePenWidth, frame.crossPen);
    EXPECT_FLOAT_EQ(target.outer.radius, frame.outerRadius);
    EXPECT_FLOAT_EQ(target.inner.radius, frame.innerRadius);
    EXPECT_FLOAT_EQ(target.circlePenWidth, frame.circlePen);

    // The angle is arbitrary here, since the pen's width is all that is compared.
    EXPECT_FLOAT_EQ(LayOutSweep(frame.drawWidth, frame.height, 1.0).penWidth, frame.sweepPen);
  }
}

TEST(CountdownGeometryTest, TheTargetSpansTheFrameThroughItsCentre) {
  const TargetLayout target = LayOutTarget(1920, 1080);
  EXPECT_FLOAT_EQ(target.vertical.from.x, 960.0f);
  EXPECT_FLOAT_EQ(target.vertical.from.y, 0.0f);
  EXPECT_FLOAT_EQ(target.vertical.to.x, 960.0f);
  EXPECT_FLOAT_EQ(target.vertical.to.y, 1080.0f);
  EXPECT_FLOAT_EQ(target.horizontal.from.x, 0.0f);
  EXPECT_FLOAT_EQ(target.horizontal.to.x, 1920.0f);
  EXPECT_FLOAT_EQ(target.horizontal.to.y, 540.0f);
  EXPECT_FLOAT_EQ(target.outer.centre.x, 960.0f);
  EXPECT_FLOAT_EQ(target.outer.centre.y, 540.0f);
}

MATCHER_P2(IsPoint, x, y, "") {
  // The tolerance is absolute because the ray's end comes from a sine and cosine: sin(pi) in
  // doubles is not quite 0. The casts let a list mix integer and float coordinates.
  return std::abs(arg.x - static_cast<float>(x)) < 1e-3f && std::abs(arg.y - static_cast<float>(y)) < 1e-3f;
}

std::vector<penwork::Point> Points(const SweepFigure& figure) {
  // The array can hold more entries than the figure uses; those from count on are no part of it
  // and must not reach the matcher.
  return {figure.points.begin(), figure.points.begin() + static_cast<std::ptrdiff_t>(figure.count)};
}

TEST(CountdownGeometryTest, TheSweepPassesTheCornersItHasTurnedBeyond) {
  using ::testing::ElementsAre;
  // Each figure runs from the centre to the top border, through the corners already passed, out
  // along the ray and back to the centre. The ray's end lies 1920 from the centre, so at angle 0
  // it is at 540 - 1920 = -1380.
  constexpr double pi = std::numbers::pi;
  // The pen is 12 wide: the border vertices lie 6 + 2 outside the frame.
  EXPECT_THAT(Points(LayOutSweep(1920, 1080, 0.0)),
              ElementsAre(IsPoint(960, 540), IsPoint(960, -8), IsPoint(960, -1380), IsPoint(960, 540)));
  EXPECT_THAT(Points(LayOutSweep(1920, 1080, pi / 2)),
              ElementsAre(IsPoint(960, 540), IsPoint(960, -8), IsPoint(1928, -8), IsPoint(2880, 540),
                          IsPoint(960, 540)));
  EXPECT_THAT(Points(LayOutSweep(1920, 1080, pi)),
              ElementsAre(IsPoint(960, 540), IsPoint(960, -8), IsPoint(1928, -8), IsPoint(1928, 1088),
                          IsPoint(960, 2460), IsPoint(960, 540)));
  EXPECT_THAT(Points(LayOutSweep(1920, 1080, 2 * pi)),
              ElementsAre(IsPoint(960, 540), IsPoint(960, -8), IsPoint(1928, -8), IsPoint(1928, 1088),
                          IsPoint(-8, 1088), IsPoint(-8, -8), IsPoint(960, -1380), IsPoint(960, 540)));
  // Below 150 units the pen is 1 wide: 2.5 outside.
  EXPECT_THAT(Points(LayOutSweep(100, 60, 2 * pi)),
              ElementsAre(IsPoint(50, 30), IsPoint(50, -2.5f), IsPoint(102.5f, -2.5f), IsPoint(102.5f, 62.5f),
                          IsPoint(-2.5f, 62.5f), IsPoint(-2.5f, -2.5f), IsPoint(50, -70), IsPoint(50, 30)));
  // The thresholds are strict: exactly pi/4 does not yet pass the corner.
  constexpr double kQuarterPi = 0.7853981633974483;
  // Four points are the figure without a corner; the next double above pi/4 is enough to add the
  // fifth.
  EXPECT_EQ(LayOutSweep(1920, 1080, kQuarterPi).count, 4u);
  EXPECT_EQ(LayOutSweep(1920, 1080, std::nextafter(kQuarterPi, 1.0)).count, 5u);
}

TEST(CountdownGeometryTest, TheSweepReachesTheLargerSideOfTheDrawingSpace) {
  // 720 x 480 at 10/11: drawWidth 655 is the reach, half a turn ends below the centre.
  const SweepFigure figure = LayOutSweep(655, 480, std::numbers::pi);
  // The last point closes the figure at the centre, so the ray's end is the one before it.
  EXPECT_THAT(figure.points[figure.count - 2], IsPoint(327.5f, 240.0f + 655.0f));
  // Here the height is the larger side: the ray ends at 50 + 300 = 350, where a reach taken from
  // the width would give 150.
  const SweepFigure tall = LayOutSweep(100, 300, std::numbers::pi / 2);
  EXPECT_THAT(tall.points[tall.count - 2], IsPoint(50.0f + 300.0f, 150.0f));
}

TEST(CountdownGeometryTest, ColoursTakeRedFromTheLowestByte) {
  // 0xFF8040 splits into blue 0xFF, green 0x80 = 128 and red 0x40 = 64, each then divided by 255.
  const penwork::ColorRGBA colour = ToolkitColor(0xFF8040);
  EXPECT_FLOAT_EQ(colour.red, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour.green, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour.blue, 1.0f);
  EXPECT_FLOAT_EQ(colour.alpha, 1.0f);
  EXPECT_FLOAT_EQ(ToolkitColor(0xAB000000).red, 0.0f) << "the top byte carries no colour";
}

}  // namespace
}  // namespace tallyreel
