/*
 * Checks filled paths pixel by pixel on small canvases. Each test sets up a canvas and a drawing
 * over it, fills paths given in picture coordinates with y pointing down, and reads pixels back.
 * Pixels inside must have the exact colour and pixels outside must keep their background word,
 * while those cut by an edge may hold a blend. The cases cover byte order, fill modes, arcs, the
 * anti-aliasing switch and the reuse of one path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/penwork/canvas.h"

namespace penwork::test {
namespace {

constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kWipe = 0x4080FF;

TEST(PenworkFill, RectangleOnBottomUpRowsCoversExactlyItsPixels) {
  Canvas canvas(16, 12);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Fill(kWipe, drawing.Rectangle(2, 3, 10, 9));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // The edges lie on pixel boundaries, so nothing is blended: 2 to 10 covers columns 2 to 9,
      // and 3 to 9 covers rows 3 to 8.
      const bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
      if (inside) {
        EXPECT_EQ(canvas.At(x, y), kWipe) << x << "," << y;
      } else {
        // Compares the whole word, so a write that changes only the fourth byte is noticed too; At
        // would mask it off.
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
  // A wrong row direction or an overrun would write into the border, which the picture loop above
  // does not visit.
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(PenworkFill, ChannelsAndAlphaReachTheirBytes) {
  Canvas canvas(8, 8);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // Uses a different value for each colour channel so that swapped channels show: 64 / 255 must
  // give 0x40, 128 / 255 gives 0x80 and 1 gives 0xFF.
  drawing.surface->FillPath(*drawing.supplier->NewBrush({64 / 255.0f, 128 / 255.0f, 1, 1}),
                            *drawing.Rectangle(0, 0, 4, 8), 1);
  // For red this is half of 0xFF plus half of 0x20, or 143.5, so either 0x8F or 0x90 is a correct
  // rounding.
  drawing.Fill(0xFFFFFF, drawing.Rectangle(4, 0, 8, 8), 1, 0.5f);
  const std::uint32_t word = canvas.WordAt(1, 1);
  unsigned char bytes[4];
  // Copying the word out gives its bytes in memory order, which is what the pixel format fixes.
  std::memcpy(bytes, &word, sizeof bytes);
  EXPECT_EQ(bytes[0], 0xFF);  // blue
  EXPECT_EQ(bytes[1], 0x80);  // green
  EXPECT_EQ(bytes[2], 0x40);  // red
  // Half of white over 0x204060 lands between the two roundings of the mean.
  EXPECT_TRUE(Between(canvas.At(6, 6), 0x8F9FAF, 0x90A0B0)) << std::hex << canvas.At(6, 6);
}

TEST(PenworkFill, TriangleInsideExactOutsideUntouchedEdgeBlended) {
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Fill(kRed, drawing.Path([](PathInterface& path) {
    path.MoveTo({2, 2});
    path.LineTo({14, 2});
    path.LineTo({2, 14});
  }));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Pixel squares wholly inside the triangle, wholly outside it, or crossed by its slanted edge.
      const bool inside = x >= 2 && y >= 2 && x + y + 2 <= 16;
      // The slanted edge is x + y = 16. A pixel is inside if its far corner (x + 1, y + 1) does
      // not pass the edge, and outside if its near corner has reached it. That leaves x + y = 15,
      // such as (7, 8), whose corners sum to 15 and 17.
      const bool outside = x < 2 || y < 2 || x >= 14 || y >= 14 || x + y >= 16;
      if (inside) {
        EXPECT_EQ(canvas.At(x, y), kRed) << x << "," << y;
      } else if (outside) {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      } else {
        EXPECT_TRUE(Between(canvas.At(x, y), kBackground, kRed)) << x << "," << y;
        // The edge halves these pixels, so some red has to show.
        EXPECT_NE(canvas.At(x, y), kBackground) << x << "," << y;
      }
    }
  }
}

// Describes how the second square is traced and whether the area it shares with the first must
// then be painted.
struct FillRuleCase {
  const char* name;
  std::int32_t mode;
  bool secondReversed;
  bool overlapFilled;
};

class PenworkFillRule : public ::testing::TestWithParam<FillRuleCase> {};

// Two squares in one path overlapping in 6..10: the overlap is wound twice, or once each way.
TEST_P(PenworkFillRule, DecidesTheOverlapOfTwoSquares) {
  const FillRuleCase& rule = GetParam();
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Fill(kRed,
               drawing.Path([&](PathInterface& path) {
                 path.MoveTo({2, 2});
                 path.LineTo({10, 2});
                 path.LineTo({10, 10});
                 path.LineTo({2, 10});
                 const Point second[] = {{6, 6}, {14, 6}, {14, 14}, {6, 14}};
                 path.MoveTo(second[0]);
                 // Reversed, the corners are visited as 3, 2, 1 instead of 1, 2, 3, so the square
                 // keeps its start at (6, 6) but turns the other way.
                 for (int i = 1; i < 4; ++i) path.LineTo(second[rule.secondReversed ? 4 - i : i]);
               }),
               rule.mode);
  EXPECT_EQ(canvas.At(3, 3), kRed);
  EXPECT_EQ(canvas.At(12, 12), kRed);
  EXPECT_EQ(canvas.At(8, 8), rule.overlapFilled ? kRed : kBackground);
  EXPECT_EQ(canvas.At(12, 3), kBackground);
}

// Squares traced the same way wind the overlap to 2: mode 1 fills it as non-zero, mode 0 leaves it
// as even. Traced opposite ways they cancel to 0, so mode 1 leaves it empty. The 7 checks that a
// mode other than 0 and 1 also goes by winding.
INSTANTIATE_TEST_SUITE_P(Modes, PenworkFillRule,
                         ::testing::Values(FillRuleCase{"WindingSameWay", 1, false, true},
                                           FillRuleCase{"WindingOppositeWays", 1, true, false},
                                           FillRuleCase{"EvenOddSameWay", 0, false, false},
                                           FillRuleCase{"OtherModeWinds", 7, false, true}),
                         RowName());

struct QuarterCase {
  const char* name;
  float sweep;
  int filledX, filledY;  // a pixel in the quarter the arc sweeps; the opposite ones stay clear
};

class PenworkArcFill : public ::testing::TestWithParam<QuarterCase> {};

// From the centre, a line to the arc's start at 3 o'clock, then the arc; positive sweeps clockwise.
TEST_P(PenworkArcFill, PartialArcJoinsTheFigure) {
  const QuarterCase& quarter = GetParam();
  Canvas canvas(24, 24);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.Fill(kRed, drawing.Path([&](PathInterface& path) {
    path.MoveTo({12, 12});
    // The arc starts at (22, 12). With y pointing down, a sweep of 90 ends at (12, 22) and one of
    // -90 at (12, 2); the fill closes the wedge back to the centre.
    path.AddArc({12, 12}, 10, 0, quarter.sweep);
  }));
  EXPECT_EQ(canvas.At(quarter.filledX, quarter.filledY), kRed);
  // 23 - n mirrors a pixel across the centre of the 24-pixel canvas: for (16, 16) these two checks
  // look at (16, 7) and (7, 16).
  EXPECT_EQ(canvas.WordAt(quarter.filledX, 23 - quarter.filledY), kBackground);
  EXPECT_EQ(canvas.WordAt(23 - quarter.filledX, quarter.filledY), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, PenworkArcFill,
                         ::testing::Values(QuarterCase{"Clockwise", 90, 16, 16},
                                           QuarterCase{"Anticlockwise", -90, 16, 7}),
                         RowName());

TEST(PenworkFill, AntialiasOptionDecidesPartialPixels) {
  for (bool antialias : {true, false}) {
    Canvas canvas(12, 12);
    Drawing drawing(canvas);
    ASSERT_TRUE(drawing.surface);
    // Replaces the setting that Drawing's constructor made.
    drawing.surface->SetSurfaceOption(antialias);
    drawing.Fill(kRed, drawing.Path([](PathInterface& path) {
      // The corners are off the pixel grid and the sides slant, so pixels are certain to be cut by
      // an edge.
      path.MoveTo({1.3f, 1.3f});
      path.LineTo({10.7f, 2.9f});
      path.LineTo({4.4f, 10.6f});
    }));
    int partial = 0;
    for (int y = 0; y < 12; ++y) {
      // Counts pixels that are neither fully red nor untouched; without anti-aliasing there must
      // be none.
      for (int x = 0; x < 12; ++x) partial += canvas.At(x, y) != kRed && canvas.WordAt(x, y) != kBackground;
    }
    EXPECT_EQ(partial > 0, antialias) << partial;
  }
}

TEST(PenworkFill, SamePathFillsAgainAndStrokes) {
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // One path object serves three drawing calls, so neither filling nor stroking may use it up or
  // change it.
  const PathP square = drawing.Rectangle(4, 4, 12, 12);
  drawing.Fill(kRed, square);
  drawing.Stroke(0x00FF00, 2, square);
  // The pen of width 2 on x = 12 painted columns 11 and 12. The fill ends at x = 12, so it takes
  // back column 11 and leaves column 12 green.
  drawing.Fill(kWipe, square);  // again, over the inner half of the outline
  EXPECT_EQ(canvas.At(8, 8), kWipe);
  EXPECT_EQ(canvas.At(11, 8), kWipe);
  EXPECT_EQ(canvas.At(12, 8), 0x00FF00u);
  EXPECT_EQ(canvas.WordAt(13, 8), kBackground);
  // A stroke does not close the figure: no outline along the left side.
  EXPECT_EQ(canvas.WordAt(3, 8), kBackground);
}

}  // namespace
}  // namespace penwork::test
