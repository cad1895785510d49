// The drawings of the leader's pictures. Each draws on a canvas of its
// picture's size, already painted in its background shade, in the other shade.
#ifndef TOOLS_ARTGEN_CARDS_H
#define TOOLS_ARTGEN_CARDS_H

#include "tools/artgen/canvas.h"
#include "tools/artgen/font_shelf.h"

namespace tallyreel::artgen {

using DrawPicture = void (*)(const Canvas& canvas, const FontShelf& fonts);

// Black lettering on white.
void DrawSplice(const Canvas& canvas, const FontShelf& fonts);
void DrawRollLength(const Canvas& canvas, const FontShelf& fonts);
void DrawPictureColorReel(const Canvas& canvas, const FontShelf& fonts);
void DrawSoundRatio(const Canvas& canvas, const FontShelf& fonts);
void DrawTypeOfAspect(const Canvas& canvas, const FontShelf& fonts);
void DrawQuorrel(const Canvas& canvas, const FontShelf& fonts);
void DrawCrosses(const Canvas& canvas, const FontShelf& fonts);

// White marks on black.
void DrawHead(const Canvas& canvas, const FontShelf& fonts);
void DrawPlanet(const Canvas& canvas, const FontShelf& fonts);
void DrawPictureWord(const Canvas& canvas, const FontShelf& fonts);
void DrawSixteenSound(const Canvas& canvas, const FontShelf& fonts);
void DrawThirtyFiveSound(const Canvas& canvas, const FontShelf& fonts);
void DrawPictureStart(const Canvas& canvas, const FontShelf& fonts);
void DrawCornersCF(const Canvas& canvas, const FontShelf& fonts);
void DrawCornersM35(const Canvas& canvas, const FontShelf& fonts);

// The numerals, white on black.
void DrawTwo(const Canvas& canvas, const FontShelf& fonts);
void DrawThree(const Canvas& canvas, const FontShelf& fonts);
void DrawFour(const Canvas& canvas, const FontShelf& fonts);
void DrawFive(const Canvas& canvas, const FontShelf& fonts);
void DrawSix(const Canvas& canvas, const FontShelf& fonts);
void DrawSeven(const Canvas& canvas, const FontShelf& fonts);
void DrawEight(const Canvas& canvas, const FontShelf& fonts);

}  // namespace tallyreel::artgen

#endif
