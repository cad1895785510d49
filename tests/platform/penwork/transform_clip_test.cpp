/*
 * Checks where drawing lands once a matrix is applied, and that geometry far outside the surface
 * neither wraps back onto it nor loses the part that does reach it. Each test paints onto a small
 * Canvas through a Drawing and then reads the pixels back. The tables hold either a matrix with
 * the pixel rectangle it must produce, or a drawing function with the outcome it must have. Shapes
 * are placed so that their edges fall on pixel borders wherever exact colours are compared, as a
 * blended pixel would match neither paint nor background.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/platform/penwork/canvas.h"

namespace penwork::test {
namespace {

constexpr Rgb kPaint = 0x4080FF;

struct Rect {
  float left, top, right, bottom;
};

// Right and bottom are exclusive: {2, 2, 6, 6} means pixels 2 to 5 both ways.
struct PixelRect {
  int left, top, right, bottom;
};

struct MappedRectCase {
  const char* name;
  // Applied to row vectors. For ScalesThenMoves x' = 0.5x + 1 and y' = 2y + 1, so x from 2 to 10
  // becomes 2 to 6 and y from 1 to 4 becomes 3 to 9.
  Matrix matrix;
  Rect drawn;
  PixelRect expected;
};

class PenworkTransform : public ::testing::TestWithParam<MappedRectCase> {};

TEST_P(PenworkTransform, MapsARectangleOntoItsPixels) {
  const MappedRectCase& row = GetParam();
  Canvas canvas(24, 12);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  drawing.surface->SetTransform(row.matrix);
  drawing.Fill(kPaint, drawing.Rectangle(row.drawn.left, row.drawn.top, row.drawn.right, row.drawn.bottom));
  // Visits the whole canvas, so paint outside the expected rectangle fails as surely as paint
  // missing inside it.
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (x >= row.expected.left && x < row.expected.right && y >= row.expected.top && y < row.expected.bottom) {
        EXPECT_EQ(canvas.At(x, y), kPaint) << x << "," << y;
      } else {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
}

// (x, y, 1) times the matrix: the first column gives x', the second y', the last row moves.
INSTANTIATE_TEST_SUITE_P(
    Matrices, PenworkTransform,
    ::testing::Values(
        //              name              matrix                                              drawn           pixels
        MappedRectCase{"Identity",        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},                {2, 2, 6, 6},   {2, 2, 6, 6}},
        MappedRectCase{"NarrowsXBy1_1",   {{{1 / 1.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}}},         {0, 1, 22, 5},  {0, 1, 20, 5}},
        MappedRectCase{"MovesByLastRow",  {{{1, 0, 0}, {0, 1, 0}, {5, 3, 1}}},                {0, 0, 4, 4},   {5, 3, 9, 7}},
        MappedRectCase{"ScalesThenMoves", {{{0.5f, 0, 0}, {0, 2, 0}, {1, 1, 1}}},             {2, 1, 10, 4},  {2, 3, 6, 9}},
        MappedRectCase{"SwapsAxes",       {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},                {1, 2, 4, 10},  {2, 1, 10, 4}}),
    RowName());

TEST(PenworkTransform, ShearFollowsRowVectorConvention) {
  Canvas canvas(12, 12);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // m[1][0] = 1: x' = x + y, y' = y.
  drawing.surface->SetTransform({{{1, 0, 0}, {1, 1, 0}, {0, 0, 1}}});
  drawing.Fill(kPaint, drawing.Rectangle(0, 0, 4, 4));
  // Pixel (5, 3) spans x' from 5 to 6 and y from 3 to 4. Going back with x = x' - y gives x
  // between 1 and 3, well inside the square, so it is fully covered.
  EXPECT_EQ(canvas.At(5, 3), kPaint);
  EXPECT_EQ(canvas.WordAt(3, 5), kBackground);  // where x' = x, y' = x + y would put it
  EXPECT_EQ(canvas.WordAt(0, 3), kBackground);
}

TEST(PenworkTransform, ShapesThePenToo) {
  Canvas canvas(20, 12);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // The matrix must scale the line's width as well as its position: 11 / 1.1 = 10 and 2.2 / 1.1 =
  // 2, which covers x from 9 to 11, or columns 9 and 10.
  drawing.surface->SetTransform({{{1 / 1.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  // 2.2 units wide at x 11: 2 pixels wide at x 10.
  drawing.Stroke(kPaint, 2.2f, drawing.Path([](PathInterface& path) {
    path.MoveTo({11, 0});
    path.LineTo({11, 12});
  }));
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(canvas.At(9, y), kPaint) << y;
    EXPECT_EQ(canvas.At(10, y), kPaint) << y;
    EXPECT_TRUE(Between(canvas.At(8, y), kBackground, kBackground)) << y;
    EXPECT_TRUE(Between(canvas.At(11, y), kBackground, kBackground)) << y;
  }
}

TEST(PenworkTransform, SingularMatrixPaintsNothingUntilReplaced) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  Canvas canvas(12, 12);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  const PathP square = drawing.Rectangle(2, 2, 10, 10);
  // The first matrix flattens x to zero, the second has the determinant 2 * 2 - 4 * 1 = 0, and the
  // third is regular apart from a NaN in its translation, which a check of the determinant alone
  // would let through.
  for (const Matrix& degenerate : {Matrix{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Matrix{{{2, 4, 0}, {1, 2, 0}, {0, 0, 1}}},
                                   Matrix{{{1, 0, 0}, {0, 1, 0}, {kNaN, 0, 1}}}}) {
    drawing.surface->SetTransform(degenerate);
    drawing.Fill(kPaint, square);
    drawing.Stroke(kPaint, 2, square);
  }
  EXPECT_EQ(canvas.TouchedCount(), 0);
  // A cairo context that is given a matrix it cannot invert stays in error for good. Painting the
  // same square after a usable matrix shows that the surface did not get stuck that way.
  drawing.surface->SetTransform(Matrix{});
  drawing.Fill(kPaint, square);
  EXPECT_EQ(canvas.At(6, 6), kPaint);
}

using Draw = std::function<void(const Drawing&)>;

struct FarCase {
  const char* name;
  Draw draw;
};

class PenworkFarGeometry : public ::testing::TestWithParam<FarCase> {};

// cairo's fixed-point coordinates wrap near 2^23 pixels; these would come back across the surface.
TEST_P(PenworkFarGeometry, LeavesTheSurfaceAndItsSurroundingsUntouched) {
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // Each shape either lies wholly off the canvas or surrounds it without touching it, so a single
  // touched pixel is an error.
  GetParam().draw(drawing);
  EXPECT_EQ(canvas.TouchedCount(), 0);
  EXPECT_TRUE(canvas.GuardIntact());
}

// Cairo keeps 24 integer bits, so adding 2^24 to a coordinate leaves its fixed-point value
// unchanged and a square at kWrap + 4 would reappear at 4. The offsets used with it are multiples
// of 4, which a float still holds exactly at 2^24 and 2^25.
constexpr float kWrap = 16777216.0f;  // 2^24 pixels: a whole turn of cairo's integer part

INSTANTIATE_TEST_SUITE_P(
    Shapes, PenworkFarGeometry,
    ::testing::Values(
        FarCase{"SquareOneTurnOut", [](const Drawing& d) { d.Fill(kPaint, d.Rectangle(kWrap + 4, kWrap + 4, kWrap + 12, kWrap + 12)); }},
        FarCase{"SquareOneTurnBack", [](const Drawing& d) { d.Fill(kPaint, d.Rectangle(-kWrap + 4, 4, -kWrap + 12, 12)); }},
        FarCase{"WideBandFarLeft", [](const Drawing& d) { d.Fill(kPaint, d.Rectangle(-1e12f, 0, -1e11f, 16)); }},
        FarCase{"LineOneTurnDown",
                [](const Drawing& d) {
                  d.Stroke(kPaint, 3, d.Path([](PathInterface& p) {
                    p.MoveTo({0, kWrap + 8});
                    p.LineTo({16, kWrap + 8});
                  }));
                }},
        FarCase{"CircleTwoTurnsOut",
                [](const Drawing& d) {
                  // Centred at x = 2^25 + 8, so after wrapping twice it would sit in the middle of
                  // the canvas, both filled and stroked.
                  const PathP ring = d.Path([](PathInterface& p) { p.AddArc({2 * kWrap + 8, 8}, 6, 0, 360); });
                  d.Fill(kPaint, ring);
                  d.Stroke(kPaint, 2, ring);
                }},
        FarCase{"DrawnFarOutByTheMatrix",
                [](const Drawing& d) {
                  // The path's own coordinates are harmless here; only the mapped ones are far
                  // out, so a range check made before the matrix is applied would miss this case.
                  d.surface->SetTransform({{{1, 0, 0}, {0, 1, 0}, {kWrap, kWrap, 1}}});
                  d.Fill(kPaint, d.Rectangle(4, 4, 12, 12));
                }},
        FarCase{"AroundButClear",
                [](const Drawing& d) {
                  // The outline's bounding box contains the whole canvas although its edges pass
                  // about 1000 pixels away, so overlapping bounds alone must not lead to paint.
                  d.Stroke(kPaint, 4, d.Rectangle(-1000, -1000, 1016, 1016));
                  d.Fill(kPaint, d.Rectangle(-50, 20, 66, 40));
                }}),
    RowName());

// kEdge marks pixels that are partly covered. Their colour depends on the blending, so the test
// does not check them.
enum class Expect { kClear, kPainted, kEdge };

struct ReachCase {
  const char* name;
  Draw draw;
  std::function<Expect(int x, int y)> expect;
};

class PenworkReachingGeometry : public ::testing::TestWithParam<ReachCase> {};

TEST_P(PenworkReachingGeometry, PaintsExactlyWhatLiesOnTheSurface) {
  const ReachCase& row = GetParam();
  Canvas canvas(16, 16);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  row.draw(drawing);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Expect expect = row.expect(x, y);
      if (expect == Expect::kPainted) {
        EXPECT_EQ(canvas.At(x, y), kPaint) << x << "," << y;
      } else if (expect == Expect::kClear) {
        EXPECT_EQ(canvas.WordAt(x, y), kBackground) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(canvas.GuardIntact());
}

// The end row is exclusive: a line of width 2 along y = 8 covers y from 7 to 9, which is Rows(y,
// 7, 9), or rows 7 and 8.
Expect Rows(int y, int first, int end) { return y >= first && y < end ? Expect::kPainted : Expect::kClear; }

INSTANTIATE_TEST_SUITE_P(
    Shapes, PenworkReachingGeometry,
    ::testing::Values(
        ReachCase{"SquareAroundEverything",
                  [](const Drawing& d) { d.Fill(kPaint, d.Rectangle(-1e8f, -1e8f, 1e8f, 1e8f)); },
                  [](int, int) { return Expect::kPainted; }},
        ReachCase{"HalfPlaneFromFarCorners",
                  [](const Drawing& d) { d.Fill(kPaint, d.Rectangle(-1e9f, 8, 1e9f, 1e9f)); },
                  [](int, int y) { return Rows(y, 8, 16); }},
        ReachCase{"LineFromFarToFar",
                  [](const Drawing& d) {
                    d.Stroke(kPaint, 2, d.Path([](PathInterface& p) {
                      p.MoveTo({-1e8f, 8});
                      p.LineTo({1e8f, 8});
                    }));
                  },
                  [](int, int y) { return Rows(y, 7, 9); }},
        ReachCase{"OutlineLeavingAndComingBack",  // two runs, each with its own end at the border
                  [](const Drawing& d) {
                    // The joining edge at x = 1e8 is never seen. What remains is two bars of width
                    // 2, rows 3 and 4 and rows 11 and 12, which must begin squarely at x = 4 and
                    // run to the right border.
                    d.Stroke(kPaint, 2, d.Path([](PathInterface& p) {
                      p.MoveTo({4, 4});
                      p.LineTo({1e8f, 4});
                      p.LineTo({1e8f, 12});
                      p.LineTo({4, 12});
                    }));
                  },
                  [](int x, int y) { return x >= 4 && (y == 3 || y == 4 || y == 11 || y == 12) ? Expect::kPainted : Expect::kClear; }},
        ReachCase{"CornerOnTheSurface",  // still mitred where two cut edges meet
                  [](const Drawing& d) {
                    // The outer corner of the mitre is at (9, 3), so pixel (8, 3) is fully
                    // painted. A bevelled join, or two separate runs that merely end at (8, 4),
                    // would leave it partly or wholly bare.
                    d.Stroke(kPaint, 2, d.Path([](PathInterface& p) {
                      p.MoveTo({-1e8f, 4});
                      p.LineTo({8, 4});
                      p.LineTo({8, 1e8f});
                    }));
                  },
                  [](int x, int y) {
                    const bool painted = ((y == 3 || y == 4) && x <= 8) || ((x == 7 || x == 8) && y >= 3);
                    return painted ? Expect::kPainted : Expect::kClear;
                  }},
        ReachCase{"CircleCentredFarBelow",  // its top arc grazes row 8, which is blended
                  [](const Drawing& d) { d.Fill(kPaint, d.Path([](PathInterface& p) { p.AddArc({8, 1e8f + 8}, 1e8f, 0, 360); })); },
                  [](int, int y) { return y == 8 ? Expect::kEdge : Rows(y, 9, 16); }},
        ReachCase{"RingCentredFarBelow",  // the same arc stroked: a closed figure cut into a run
                  [](const Drawing& d) {
                    // 1e8 is a multiple of 8, the spacing of floats of that size, so 1e8f + 8 is
                    // exact and the arc's top is at y = 8. Across 16 pixels it drops by less than
                    // a millionth of a pixel, so the stroke of width 4 looks like a flat band from
                    // 6 to 10.
                    d.Stroke(kPaint, 4, d.Path([](PathInterface& p) { p.AddArc({8, 1e8f + 8}, 1e8f, -90, 360); }));
                  },
                  [](int, int y) { return y == 5 || y == 10 ? Expect::kEdge : Rows(y, 6, 10); }}),
    RowName());

}  // namespace
}  // namespace penwork::test
