// The black-on-white cards. On the frame their white takes the card colour,
// so these cards cover nearly the whole frame and the letters let the fill
// show through; the turned letters are the ones a leader shows read from
// either side of the film.
#include "tools/artgen/cards.h"
#include "tools/artgen/lettering.h"
#include "tools/artgen/shapes.h"

namespace tallyreel::artgen {
namespace {

// The packaged slab face stops at bold; the cards want it heavier.
constexpr double kSlabWeight = 0.035;

}  // namespace

void DrawSplice(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SansCondensedBold);
  // The arrow splits each word between its halves and points at the join.
  FillRectangle(cr, {284, 0, 72, 312});
  FillPolygon(cr, {{140, 300}, {500, 300}, {320, 480}});
  SetInBox(cr, {face, "HE", ".."}, {24, 28, 236, 112}, Align::Right);
  SetInBox(cr, {face, "RE", "mm"}, {380, 28, 236, 112}, Align::Left);
  SetInBox(cr, {face, "SPL", "u.m"}, {24, 168, 236, 112}, Align::Right);
  SetInBox(cr, {face, "ICE", ".m."}, {380, 168, 236, 112}, Align::Left);
}

void DrawRollLength(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SansBold);
  SetInBox(cr, {face, "ROLL", "m..."}, {28, 262, 420, 84}, Align::Left);
  SetInBox(cr, {face, "LENGTH", "..mu.."}, {28, 372, 420, 84}, Align::Left);
}

void DrawPictureColorReel(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SlabBold);
  SetInBox(cr, {face, "PICTURE", "..m....", 0, kSlabWeight}, {24, 26, 592, 128}, Align::Left);
  SetInBox(cr, {face, "COLOR", "....m", 0, kSlabWeight}, {24, 200, 420, 96}, Align::Left);
  SetInBox(cr, {face, "REEL No", "...u.m.", 0, kSlabWeight}, {24, 346, 420, 96}, Align::Left);
}

void DrawSoundRatio(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::TallCondensed);
  for (const auto& [text, x] : {std::pair{"SOUND", 30.0}, std::pair{"RATIO", 122.0}}) {
    const TurnedFrame frame(cr, {x, 170, 76, 286}, Run::Up);
    SetInBox(cr, {face, text}, frame.Local(), Align::Left);
  }
}

void DrawTypeOfAspect(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::TallCondensed);
  for (const auto& [text, x] : {std::pair{"TYPE OF", 30.0}, std::pair{"ASPECT", 122.0}}) {
    const TurnedFrame frame(cr, {x, 170, 76, 286}, Run::Up);
    SetInBox(cr, {face, text}, frame.Local(), Align::Left);
  }
  for (const double y : {72.0, 184.0, 296.0, 408.0}) FillRing(cr, {572, y}, 46, 15);
}

void DrawQuorrel(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SlabBold);
  SetInBox(cr, {face, "NORVANE", {}, 0, kSlabWeight}, {70, 90, 1140, 200}, Align::Centre);
  SetInBox(cr, {face, "QUORREL", {}, 0, kSlabWeight}, {70, 380, 1140, 200}, Align::Centre);
  SetInBox(cr, {face, "LEADER", {}, 0, kSlabWeight}, {70, 670, 1140, 200}, Align::Centre);
}

void DrawCrosses(const Canvas& canvas, const FontShelf& fonts) {
  cairo_t* cr = canvas.Context();
  cairo_font_face_t* face = fonts.Face(Typeface::SansBold);
  for (int row = 0; row < 4; ++row) SetInBox(cr, {face, "X"}, {24, 22 + row * 116.0, 96, 96}, Align::Left);
}

}  // namespace tallyreel::artgen
