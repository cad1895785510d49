// Words set from outline fonts and fitted into boxes of the picture, with
// single letters turned (mirrored, upside down) as leader cards have them.
#ifndef TOOLS_ARTGEN_LETTERING_H
#define TOOLS_ARTGEN_LETTERING_H

#include <string_view>

#include "tools/artgen/cairo_handles.h"

namespace tallyreel::artgen {

struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct Word {
  cairo_font_face_t* face = nullptr;
  std::string_view text;
  // One mark per letter: '.' upright, 'm' mirrored left to right, 'u' upside
  // down, 'h' half turn. Letters past the end of the marks stand upright.
  std::string_view turns = {};
  double spacing = 0;  // extra room between letters, in ems
  double bolden = 0;   // an outline this many ems wide around each letter, for a heavier face
};

// Where a laid-out word goes: layout point (u, v) lands on the context's
// user-space point (x0 + sx * u, y0 + sy * v).
struct Placement {
  double sx = 1;
  double sy = 1;
  double x0 = 0;
  double y0 = 0;
};

// A word laid out once at a fixed size: 1000 units to the em, baseline at 0.
// An outline (Word::bolden) is drawn with a round pen in the context's user
// space, as wide as it would be across a letter's height, so that letters
// narrowed by a placement gain as much weight in their upright strokes as in
// their level ones.
class Lettering {
 public:
  Lettering(cairo_t* context, const Word& word);

  // The box the bare letters cover, without the outline, in layout units.
  const Box& Ink() const { return ink_; }
  // The capitals' top (negative: above the baseline), bare, in layout units.
  double CapTop() const { return capTop_; }
  // The outline's width, in layout units across the letters' height.
  double Outline() const { return outline_; }

  // Fills the word, outline included, with the context's source.
  void Fill(cairo_t* context, const Placement& placement) const;
  // Fills the word so that its ink, outline included, covers `box` exactly.
  void FillInk(cairo_t* context, const Box& box) const;

 private:
  PathHandle path_;
  Box ink_;
  double capTop_ = 0;
  double outline_ = 0;
};

enum class Align { Left, Centre, Right };

// Stretches the word's ink to cover the box.
void FillBox(cairo_t* context, const Word& word, const Box& box);
// Sets the word with its capitals' top on the box's top and its baseline on
// the box's bottom (tails and round overshoots reach past them), keeping the
// letters' proportions unless that would make the word wider than the box.
void SetInBox(cairo_t* context, const Word& word, const Box& box, Align align);

enum class Run {
  Up,    // a quarter turn to the left: reads from bottom to top
  Down,  // a quarter turn to the right: reads from top to bottom
};

// While it lives, the context draws into `box` turned a quarter turn (and,
// when mirrored, read from behind); Local() is the upright box to draw in.
class TurnedFrame {
 public:
  TurnedFrame(cairo_t* context, const Box& box, Run run, bool mirrored = false);
  ~TurnedFrame();
  TurnedFrame(const TurnedFrame&) = delete;
  TurnedFrame& operator=(const TurnedFrame&) = delete;

  Box Local() const { return local_; }

 private:
  cairo_t* context_;
  Box local_;
};

}  // namespace tallyreel::artgen

#endif
