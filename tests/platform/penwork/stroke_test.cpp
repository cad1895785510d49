/*
 * Compares stroked paths with geometry worked out in the tests. The pen is centred on the path, so
 * a line along the grid gives an exact rectangle, while a thin pen may blend and the circle is
 * checked with a margin around its edges. The last two tests stroke and fill figures without area:
 * a circle of radius 0 and a line that goes out and straight back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/platform/penwork/canvas.h"

namespace penwork::test {
namespace {

constexpr Rgb kLine = 0xF0F0F0;
constexpr Rgb kTarget = 0x00FF00;

TEST(PenworkStroke, LineCoversItsWidthAndNoMore) {
  Canvas canvas(32, 20);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Stroke(kLine, 4, drawing.Path([](PathInterface& path) {
    path.MoveTo({2, 10});
    path.LineTo({30, 10});
  }));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Butt caps: the pen covers x 2..30, y 8..12.
      if (x >= 2 && x < 30 && y >= 8 && y < 12) {
        EXPECT_EQ(canvas.At(x, y), kLine) << x << "," << y;
      } else {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
}

TEST(PenworkStroke, HalfUnitPenStillMarksEveryPixelAlongIt) {
  Canvas canvas(20, 20);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // A pen 0.5 wide around x = 10.5 spans 10.25 to 10.75. It never fills column 10, so a blend is
  // accepted there, and it must not reach columns 9 and 11.
  drawing.Stroke(kLine, 0.5f, drawing.Path([](PathInterface& path) {
    path.MoveTo({10.5f, 0});  // down the middle of column 10
    path.LineTo({10.5f, 20});
    path.MoveTo({0, 5.5f});  // along the middle of row 5
    path.LineTo({20, 5.5f});
  }));
  for (int i = 0; i < 20; ++i) {
    EXPECT_NE(canvas.WordAt(10, i), kBackground) << i;
    EXPECT_NE(canvas.WordAt(i, 5), kBackground) << i;
    EXPECT_TRUE(Between(canvas.At(10, i), kBackground, kLine)) << i;
    // Row 5 is left out because the horizontal line crosses columns 9 and 11 there; the check
    // below leaves out column 10 for the same reason.
    if (i != 5) {
      EXPECT_EQ(canvas.WordAt(9, i), kBackground) << i;
      EXPECT_EQ(canvas.WordAt(11, i), kBackground) << i;
    }
    if (i != 10) {
      EXPECT_EQ(canvas.WordAt(i, 4), kBackground) << i;
      EXPECT_EQ(canvas.WordAt(i, 6), kBackground) << i;
    }
  }
}

TEST(PenworkStroke, FullCircleIsARingAroundAnUntouchedCentre) {
  Canvas canvas(32, 32);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Stroke(kTarget, 4, drawing.Path([](PathInterface& path) {
    path.MoveTo({1, 1});  // a figure before the circle: the circle must not be joined to it
    path.LineTo({3, 3});
    path.AddArc({16, 16}, 10, 0, 360);
  }));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Nearest and farthest distance of the pixel square from the centre; the ring spans 8..12.
      const double dx0 = std::fabs(x - 16.0), dx1 = std::fabs(x + 1 - 16.0);
      const double dy0 = std::fabs(y - 16.0), dy1 = std::fabs(y + 1 - 16.0);
      const double nearX = (x <= 15 && x + 1 >= 16) ? 0 : std::min(dx0, dx1);
      const double nearY = (y <= 15 && y + 1 >= 16) ? 0 : std::min(dy0, dy1);
      // Pixel (25, 16) spans 9 to 10 across and 0 to 1 down from the centre, so its nearest
      // distance is 9 and its farthest about 10.05: it lies wholly within the ring and must have
      // the exact colour.
      const double nearest = std::hypot(nearX, nearY), farthest = std::hypot(std::max(dx0, dx1), std::max(dy0, dy1));
      // The short line ends at (3, 3) and its pen reaches 2 to each side, so its marks stay below
      // 4.5 in both directions and this square covers them.
      const bool onLeadIn = x <= 6 && y <= 6;
      // Pixels that the ring's edges cross, or that come within 0.2 of them, are not compared,
      // since their blend depends on how the curve is approximated.
      if (nearest >= 8.2 && farthest <= 11.8) {
        EXPECT_EQ(canvas.At(x, y), kTarget) << x << "," << y;
      } else if ((farthest <= 7.8 || nearest >= 12.2) && !onLeadIn) {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(canvas.WordAt(15, 15), kBackground);
  EXPECT_EQ(canvas.At(2, 2), kTarget);
  // Where a joining line from (3, 3) to the circle's start at (26, 16) would run.
  EXPECT_EQ(canvas.WordAt(14, 9), kBackground);
}

TEST(PenworkStroke, CircleWithoutRadiusDrawsAtMostADot) {
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  const PathP dot = drawing.Path([](PathInterface& path) { path.AddArc({8, 8}, 0, 0, 360); });
  drawing.Stroke(kLine, 1, dot);
  drawing.Fill(kLine, dot);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // A pen of width 1 on a single point stays close to (8, 8), so pixels 7 to 9 each way may be
      // marked and the others may not. The test does not demand a dot.
      if (std::abs(x - 8) > 1 || std::abs(y - 8) > 1) {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
}

TEST(PenworkStroke, ZeroSweepOutlineShowsOnlyItsRadius) {
  // The sweep's figure at angle 0: up from the centre and straight back, with no area.
  Canvas canvas(20, 20);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  const PathP wedge = drawing.Path([](PathInterface& path) {
    path.MoveTo({10, 10});
    // The path leaves the canvas through the top, so the stroke also has to be cut off at the
    // picture's edge.
    path.LineTo({10, -2});
    path.LineTo({10, -10});
    path.LineTo({10, 10});
  });
  drawing.Fill(0xFF0000, wedge);
  // Counts whole words, so not even a faint blend along the line is accepted.
  EXPECT_EQ(canvas.TouchedCount(), 0);
  drawing.Stroke(0x000000, 2, wedge);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Width 2 around x = 10 covers columns 9 and 10. The line ends at y = 10 without a cap
      // beyond it, so row 9 is the last one painted.
      const bool onRadius = (x == 9 || x == 10) && y < 10;
      // Black differs from the background, so one comparison checks that the radius is painted and
      // that other pixels are not black.
      EXPECT_EQ(canvas.At(x, y) == 0, onRadius) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace penwork::test
