/*
 * Lays a word out once as a cairo path and then fills that path through a scale and an offset. The
 * constructor measures the path as it builds it, leaving the ink box and the capitals' top from
 * which FillInk and SetInBox work out a placement for Fill. The layout ignores the caller's
 * transformation, while Fill obeys it, so a word set inside a TurnedFrame turns with the frame
 * until the frame is destroyed.
 */
#include "tools/artgen/lettering.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tallyreel::artgen {
namespace {

constexpr double kLayoutEm = 1000;

// Mirror factors (x, y) for a turn mark.
std::pair<double, double> TurnScale(char mark) {
  switch (mark) {
    case 'm': return {-1, 1};
    case 'u': return {1, -1};
    case 'h': return {-1, -1};
    default: return {1, 1};
  }
}

}  // namespace

Lettering::Lettering(cairo_t* context, const Word& word) : outline_(word.bolden * kLayoutEm) {
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_new_path(context);
  cairo_set_font_face(context, word.face);
  cairo_set_font_size(context, kLayoutEm);

  cairo_text_extents_t capital;
  cairo_text_extents(context, "H", &capital);
  capTop_ = capital.y_bearing;

  double pen = 0;
  for (std::size_t i = 0; i < word.text.size(); ++i) {
    const std::string letter(1, word.text[i]);
    cairo_text_extents_t extents;
    cairo_text_extents(context, letter.c_str(), &extents);
    // Each letter turns about the centre of its own ink, so it keeps its place in the word.
    const double cx = pen + extents.x_bearing + extents.width / 2;
    const double cy = extents.y_bearing + extents.height / 2;
    const auto [sx, sy] = TurnScale(i < word.turns.size() ? word.turns[i] : '.');
    cairo_save(context);
    // Reads from the last call back: the ink's centre moves to the origin, is mirrored there and
    // moves back. With 'm' and cx = 300, a point at 200 lands on 400.
    cairo_translate(context, cx, cy);
    cairo_scale(context, sx, sy);
    cairo_translate(context, -cx, -cy);
    cairo_move_to(context, pen, 0);
    cairo_text_path(context, letter.c_str());
    cairo_restore(context);
    // An outline widens every letter by its width; the advance grows with it so letters keep apart.
    pen += extents.x_advance + word.spacing * kLayoutEm + outline_;
  }

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_fill_extents(context, &x1, &y1, &x2, &y2);
  ink_ = {x1, y1, x2 - x1, y2 - y1};
  path_.reset(cairo_copy_path(context));
  // cairo_restore does not bring back the old path, so without this the letters would stay in the
  // caller's context.
  cairo_new_path(context);
  cairo_restore(context);
}

void Lettering::Fill(cairo_t* context, const Placement& placement) const {
  cairo_save(context);
  cairo_translate(context, placement.x0, placement.y0);
  cairo_scale(context, placement.sx, placement.sy);
  cairo_new_path(context);
  cairo_append_path(context, path_.get());
  // The placement ends before the stroke, or the pen would be squeezed along with the letters.
  cairo_restore(context);
  if (outline_ > 0) {
    cairo_fill_preserve(context);
    cairo_save(context);
    cairo_set_line_width(context, outline_ * std::abs(placement.sy));
    // Square corners stay square; sharp apexes (A, V) are cut off rather than drawn out into spikes.
    cairo_set_line_join(context, CAIRO_LINE_JOIN_MITER);
    // Corners sharper than 60 degrees exceed this limit; a right angle needs only 1.41.
    cairo_set_miter_limit(context, 2);
    cairo_stroke(context);
    cairo_restore(context);
  } else {
    cairo_fill(context);
  }
}

void Lettering::FillInk(cairo_t* context, const Box& box) const {
  const double sy = box.height / (ink_.height + outline_);
  const double pen = outline_ * sy;
  // The pen's width follows sy in both directions, so it comes off the box before dividing, not
  // through the scale.
  const double sx = (box.width - pen) / ink_.width;
  Fill(context, {sx, sy, box.x + pen / 2 - ink_.x * sx, box.y + pen / 2 - ink_.y * sy});
}

void FillBox(cairo_t* context, const Word& word, const Box& box) { Lettering(context, word).FillInk(context, box); }

void SetInBox(cairo_t* context, const Word& word, const Box& box, Align align) {
  const Lettering lettering(context, word);
  const Box& ink = lettering.Ink();
  const double sy = box.height / (-lettering.CapTop() + lettering.Outline());
  const double pen = lettering.Outline() * sy;
  // Capitals 700 high without outline in a box 350 high give sy = 0.5; ink 1000 wide in a box 400
  // wide then narrows sx to 0.4.
  const double sx = std::min(sy, (box.width - pen) / ink.width);
  const double width = ink.width * sx + pen;
  double x = box.x;
  if (align == Align::Centre) x += (box.width - width) / 2;
  if (align == Align::Right) x += box.width - width;
  lettering.Fill(context, {sx, sy, x + pen / 2 - ink.x * sx, box.y + pen / 2 - lettering.CapTop() * sy});
}

TurnedFrame::TurnedFrame(cairo_t* context, const Box& box, Run run, bool mirrored)
    : context_(context), local_{0, 0, box.height, box.width} {
  cairo_save(context_);
  cairo_matrix_t turn;
  if (run == Run::Up) {
    // Local (0, 0) is the box's bottom left corner, and local x runs up the picture.
    cairo_matrix_init(&turn, 0, -1, 1, 0, box.x, box.y + box.height);
  } else {
    // Local (0, 0) is the top right corner, and local x runs down.
    cairo_matrix_init(&turn, 0, 1, -1, 0, box.x + box.width, box.y);
  }
  cairo_transform(context_, &turn);
  if (mirrored) {
    cairo_translate(context_, local_.width, 0);
    cairo_scale(context_, -1, 1);
  }
}

TurnedFrame::~TurnedFrame() { cairo_restore(context_); }

}  // namespace tallyreel::artgen
