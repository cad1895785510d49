/*
 * Draws words on a white 240 x 240 canvas, reduces it to one bit and judges the lettering by where
 * the black pixels fall. The bounding box of the ink shows placement and stretching, and the ink
 * in each quarter of that box shows how an L was turned or mirrored. Right and bottom bounds are
 * inclusive, so the tests add one before comparing them with a box edge.
 */
#include "tools/artgen/lettering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "tools/artgen/canvas.h"
#include "tools/artgen/font_shelf.h"

namespace tallyreel::artgen {
namespace {

// The start values lose to the first black pixel found. With no ink, left and top stay above right
// and bottom, so loops over the bounds don't run.
struct InkBounds {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

InkBounds BlackBounds(const OneBitPicture& picture) {
  InkBounds bounds;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.IsWhite(x, y)) continue;
      bounds.left = std::min(bounds.left, x);
      bounds.right = std::max(bounds.right, x);
      bounds.top = std::min(bounds.top, y);
      bounds.bottom = std::max(bounds.bottom, y);
    }
  }
  return bounds;
}

// The values index the counts of QuadrantInk, so their order must stay.
enum Quadrant { TopLeft, TopRight, BottomLeft, BottomRight };

// Black pixels in each quarter of the ink's bounding box.
std::array<int, 4> QuadrantInk(const OneBitPicture& picture) {
  const InkBounds b = BlackBounds(picture);
  const double midX = (b.left + b.right) / 2.0;
  const double midY = (b.top + b.bottom) / 2.0;
  std::array<int, 4> counts{};
  for (int y = b.top; y <= b.bottom; ++y) {
    for (int x = b.left; x <= b.right; ++x) {
      // Bottom adds 2 and right adds 1. With ink from 40 to 199 the middle is 119.5, so x = 120
      // counts as right; a pixel exactly on the middle counts as left or top.
      if (!picture.IsWhite(x, y)) ++counts[(y > midY ? 2 : 0) + (x > midX ? 1 : 0)];
    }
  }
  return counts;
}

class LetteringDrawing : public ::testing::Test {
 protected:
  LetteringDrawing() : canvas_(240, 240, Shade::White) {}
  cairo_t* Context() const { return canvas_.Context(); }
  OneBitPicture Drawn() const { return canvas_.Threshold(); }
  cairo_font_face_t* Face(Typeface typeface) const { return fonts_.Face(typeface); }

 private:
  FontShelf fonts_;
  Canvas canvas_;
};

void ExpectNear(int actual, double expected, const char* what) {
  // Between whole pixel edges, 1.5 allows a difference of one pixel but not of two.
  EXPECT_NEAR(actual, expected, 1.5) << what;
}

TEST_F(LetteringDrawing, FillBoxStretchesTheInkOverTheWholeBox) {
  FillBox(Context(), {Face(Typeface::TallCondensed), "HEAD"}, {20, 30, 160, 90});
  const InkBounds ink = BlackBounds(Drawn());
  ExpectNear(ink.left, 20, "left");
  ExpectNear(ink.top, 30, "top");
  ExpectNear(ink.right + 1, 180, "right");
  ExpectNear(ink.bottom + 1, 120, "bottom");
}

TEST_F(LetteringDrawing, SetInBoxPutsCapitalsBetweenTopAndBaselineAndNarrowsOnlyWhenTooWide) {
  SetInBox(Context(), {Face(Typeface::SansBold), "HE"}, {10, 20, 220, 60}, Align::Left);
  InkBounds ink = BlackBounds(Drawn());
  ExpectNear(ink.left, 10, "left");
  ExpectNear(ink.top, 20, "cap top");
  ExpectNear(ink.bottom + 1, 80, "baseline");
  // The box reaches to 230, so ink ending before 200 shows that the word wasn't stretched to fill
  // it.
  EXPECT_LT(ink.right + 1, 200) << "a word that fits keeps its proportions";

  // A fresh canvas, as the ink of the first word would widen the bounds. The narrowed word fills
  // its box from 30 to 70, so both edges are checked although it is aligned right.
  const Canvas narrow(240, 240, Shade::White);
  SetInBox(narrow.Context(), {Face(Typeface::SansBold), "HE"}, {30, 20, 40, 60}, Align::Right);
  ink = BlackBounds(narrow.Threshold());
  ExpectNear(ink.left, 30, "narrowed left");
  ExpectNear(ink.right + 1, 70, "narrowed right");
}

// An L's empty corner tells how it was turned: upright it is the top right.
struct TurnCase {
  const char* name;
  const char* turns;
  std::optional<Run> run;
  // Read only when run is set.
  bool mirrored;
  Quadrant empty;
};

// Running up turns the L a quarter anticlockwise, which takes its empty corner from top right to
// top left. Mirrored first, the corner starts at top left and ends at bottom left.
TEST_F(LetteringDrawing, TurnedLettersAndFramesPutTheLWhereExpected) {
  const TurnCase cases[] = {
      {"upright", ".", std::nullopt, false, TopRight},
      {"mirrored letter", "m", std::nullopt, false, TopLeft},
      {"upside-down letter", "u", std::nullopt, false, BottomRight},
      {"half-turned letter", "h", std::nullopt, false, BottomLeft},
      {"frame running up", ".", Run::Up, false, TopLeft},
      {"frame running down", ".", Run::Down, false, BottomRight},
      {"frame running up, mirrored", ".", Run::Up, true, BottomLeft},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Canvas canvas(240, 240, Shade::White);
    const Box box = {40, 40, 160, 160};
    const Word word = {Face(Typeface::SansBold), "L", c.turns};
    if (c.run) {
      const TurnedFrame frame(canvas.Context(), box, *c.run, c.mirrored);
      FillBox(canvas.Context(), word, frame.Local());
    } else {
      FillBox(canvas.Context(), word, box);
    }
    const std::array<int, 4> ink = QuadrantInk(canvas.Threshold());
    for (int q = 0; q < 4; ++q) {
      if (q == c.empty) {
        // A quarter of the 160 x 160 box is about 6400 pixels, so 80 allows a stroke to spill over
        // the middle by about one column.
        EXPECT_LT(ink[q], 80) << "quadrant " << q << " should be empty";
      } else {
        EXPECT_GT(ink[q], 800) << "quadrant " << q << " should hold ink";
      }
    }
  }
}

}  // namespace
}  // namespace tallyreel::artgen
