// The leader's 22 pictures: resource name, size, background and drawing.
#ifndef TOOLS_ARTGEN_ARTWORK_H
#define TOOLS_ARTGEN_ARTWORK_H

#include <span>
#include <string>
#include <string_view>

#include "tools/artgen/cards.h"
#include "tools/artgen/one_bit_picture.h"

namespace tallyreel::artgen {

struct ArtworkPicture {
  std::string_view resourceName;  // capitals; the code asks for it in lower case
  int width;
  int height;
  Shade background;  // White: black drawing on white; Black: white drawing on black
  DrawPicture draw;
};

// In the order the module's resource script binds them.
std::span<const ArtworkPicture> LeaderArtwork();

// The entry for a resource name in any letter case, or none.
const ArtworkPicture* FindArtwork(std::string_view name);

// "splice.bmp" for SPLICE.
std::string ArtworkFileName(const ArtworkPicture& picture);

OneBitPicture RenderArtwork(const ArtworkPicture& picture, const FontShelf& fonts);

}  // namespace tallyreel::artgen

#endif
