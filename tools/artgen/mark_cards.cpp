// The white-on-black cards: only their marks take the card colour.
#include "tools/artgen/cards.h"
#include "tools/artgen/lettering.h"
#include "tools/artgen/shapes.h"

namespace tallyreel::artgen {
namespace {

// The sync-mark cards share one target: a double ring holding the gauge and
// SOUND START, all of it turned a quarter and read from behind.
constexpr Point kRingCentre = {640, 477};
constexpr double kRingRadius = 330;

// The outer ring covers radii 306 to 330 and the inner one 274 to 288, which leaves 18 clear
// between them. The turned frame lasts until the function returns, so what a caller draws
// afterwards is upright again.
void DrawSoundRing(const Canvas& canvas, const FontShelf& fonts, const char* gauge) {
  cairo_t* cr = canvas.Context();
  FillRing(cr, kRingCentre, kRingRadius, 24);
  FillRing(cr, kRingCentre, kRingRadius - 42, 14);
  // The lettering's square stays inside the inner ring's opening.
  const TurnedFrame frame(cr, {kRingCentre.x - 220, kRingCentre.y - 220, 440, 440}, Run::Up, true);
  // These boxes are in the frame's local units, with the centre at (220, 220). Their farthest
  // corners lie about 261 from it, within the opening of 274; check this when moving or enlarging
  // one.
  SetInBox(cr, {fonts.Face(Typeface::SansBold), gauge}, {50, 24, 340, 232}, Align::Centre);
  cairo_font_face_t* words = fonts.Face(Typeface::SansCondensedBold);
  SetInBox(cr, {words, "SOUND"}, {50, 292, 340, 52}, Align::Centre);
  SetInBox(cr, {words, "START"}, {50, 366, 340, 52}, Align::Centre);
}

// The top word goes into both upper corners and the bottom word into both lower ones. The boxes
// keep 56 clear of the edges: on a canvas 1280 wide the right pair starts at 964 and ends at 1224.
void DrawCorners(const Canvas& canvas, const FontShelf& fonts, const char* top, const char* bottom) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SansBold);
  const double right = canvas.Width() - 56.0 - 260;
  const double low = canvas.Height() - 56.0 - 240;
  SetInBox(cr, {face, top}, {56, 56, 260, 240}, Align::Left);
  SetInBox(cr, {face, top}, {right, 56, 260, 240}, Align::Right);
  SetInBox(cr, {face, bottom}, {56, low, 260, 240}, Align::Left);
  SetInBox(cr, {face, bottom}, {right, low, 260, 240}, Align::Right);
}

}  // namespace

void DrawHead(const Canvas& canvas, const FontShelf& fonts) {
  FillBox(canvas.Context(), {fonts.Face(Typeface::TallCondensed), "HEAD", {}, 0.04}, {34, 34, 572, 409});
}

void DrawPlanet(const Canvas& canvas, const FontShelf&) {
  cairo_t* cr = canvas.Context();
  const Point centre = {canvas.Width() / 2.0, canvas.Height() / 2.0};
  FillDisc(cr, centre, 30);
  // The bars start 26 from the centre, inside the disc's radius of 30, so no gap can show where
  // they meet it.
  FillRectangle(cr, {centre.x - 78, centre.y - 6, 52, 12});
  FillRectangle(cr, {centre.x + 26, centre.y - 6, 52, 12});
}

void DrawPictureWord(const Canvas& canvas, const FontShelf& fonts) {
  FillBox(canvas.Context(), {fonts.Face(Typeface::TallCondensed), "PICTURE", {}, 0.03}, {26, 34, 588, 408});
}

void DrawSixteenSound(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  DrawSoundRing(canvas, fonts, "16");
  // The bar ends at 318, 8 inside the ring's outer edge at 310 but short of its inner edge at 334,
  // so the two join without the bar showing in the opening.
  FillRectangle(cr, {0, kRingCentre.y - 7, kRingCentre.x - kRingRadius + 8, 14});
  FillRing(cr, {canvas.Width() - 58.0, kRingCentre.y}, 44, 12);
}

void DrawThirtyFiveSound(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  DrawSoundRing(canvas, fonts, "35");
  const double ringLeft = kRingCentre.x - kRingRadius;
  // Starts at 80, inside the arrowhead that reaches to 96, so that the shaft and the head overlap.
  FillRectangle(cr, {80, kRingCentre.y - 7, ringLeft - 80 + 8, 14});
  FillPolygon(cr, {{0, kRingCentre.y}, {96, kRingCentre.y - 44}, {96, kRingCentre.y + 44}});
  // Starts at 962 and is the canvas width less 962 wide, so it ends on the right edge whatever the
  // width.
  FillRectangle(cr, {kRingCentre.x + kRingRadius - 8, kRingCentre.y - 7, canvas.Width() - ringLeft - 2 * kRingRadius + 8, 14});
}

void DrawPictureStart(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::TallCondensed);
  SetInBox(cr, {face, "PICTURE", {}, 0.03}, {40, 40, 560, 112}, Align::Centre);
  SetInBox(cr, {face, "START", {}, 0.03}, {40, 192, 560, 240}, Align::Centre);
}

void DrawCornersCF(const Canvas& canvas, const FontShelf& fonts) { DrawCorners(canvas, fonts, "C", "F"); }

void DrawCornersM35(const Canvas& canvas, const FontShelf& fonts) { DrawCorners(canvas, fonts, "M", "35"); }

}  // namespace tallyreel::artgen
