// The countdown numerals: one face, one size and one baseline for all seven,
// so that the count does not jump in weight or height from second to second.
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "tools/artgen/artwork.h"
#include "tools/artgen/cards.h"
#include "tools/artgen/lettering.h"

namespace tallyreel::artgen {
namespace {

// The countdown's digits with the pictures they are drawn in.
constexpr std::array<std::pair<char, std::string_view>, 7> kNumerals = {{
    {'2', "TWO"},
    {'3', "THREE"},
    {'4', "FOUR"},
    {'5', "FIVE"},
    {'6', "SIX"},
    {'7', "SEVEN"},
    {'8', "EIGHT"},
}};
constexpr std::string_view kDigits = "0123456789";
constexpr double kMarginAbove = 46;  // clear rows above the highest ink of the seven, and below the lowest
constexpr double kMarginBeside = 14;

// The book weight thickened by an even outline: the digits are narrowed far
// below their drawn width, which would leave a bold face's level strokes much
// heavier than its upright ones.
constexpr double kNumeralWeight = 0.025;

Word NumeralWord(const FontShelf& fonts, char digit) {
  return {fonts.Face(Typeface::SansCondensed), kDigits.substr(static_cast<std::size_t>(digit - '0'), 1), {}, 0,
          kNumeralWeight};
}

void DrawNumeral(const Canvas& canvas, const FontShelf& fonts, char digit) {
  cairo_t* cr = canvas.Context();
  // The common scale: the tallest digit fills the height between the margins,
  // and the widest, for its picture, the width between them.
  std::array<Box, kNumerals.size()> inks;
  double top = std::numeric_limits<double>::max();
  double bottom = std::numeric_limits<double>::lowest();
  for (std::size_t i = 0; i < kNumerals.size(); ++i) {
    inks[i] = Lettering(cr, NumeralWord(fonts, kNumerals[i].first)).Ink();
    top = std::min(top, inks[i].y);
    bottom = std::max(bottom, inks[i].y + inks[i].height);
  }
  const Lettering lettering(cr, NumeralWord(fonts, digit));
  const double sy = (canvas.Height() - 2 * kMarginAbove) / (bottom - top + lettering.Outline());
  const double pen = lettering.Outline() * sy;
  double sx = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < kNumerals.size(); ++i) {
    sx = std::min(sx, (FindArtwork(kNumerals[i].second)->width - 2 * kMarginBeside - pen) / inks[i].width);
  }

  const Box& ink = lettering.Ink();
  const double left = (canvas.Width() - ink.width * sx) / 2;
  lettering.Fill(cr, {sx, sy, left - ink.x * sx, kMarginAbove + pen / 2 - top * sy});
}

}  // namespace

void DrawTwo(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '2'); }
void DrawThree(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '3'); }
void DrawFour(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '4'); }
void DrawFive(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '5'); }
void DrawSix(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '6'); }
void DrawSeven(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '7'); }
void DrawEight(const Canvas& canvas, const FontShelf& fonts) { DrawNumeral(canvas, fonts, '8'); }

}  // namespace tallyreel::artgen
