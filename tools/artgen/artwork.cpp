/*
 * Holds the table of the leader's pictures and turns an entry into a file name or a finished
 * one-bit picture. A caller picks an entry through LeaderArtwork or FindArtwork and passes it to
 * RenderArtwork, which makes a canvas of the entry's size and background, runs its drawing
 * function and thresholds the result. The table is constant, so entries handed out stay valid for
 * the whole run.
 */
#include "tools/artgen/artwork.h"

#include <array>
#include <cctype>

namespace tallyreel::artgen {
namespace {

constexpr Shade kOnWhite = Shade::White;
constexpr Shade kOnBlack = Shade::Black;

// clang-format off
constexpr std::array<ArtworkPicture, 22> kArtwork = {{
    // resource     width  height  background  drawing
    {"SPLICE",        640,   480,  kOnWhite,   DrawSplice},
    {"ROLLLEN",       640,   479,  kOnWhite,   DrawRollLength},
    {"PICCOLREEL",    640,   479,  kOnWhite,   DrawPictureColorReel},
    {"OOOO2",         640,   479,  kOnWhite,   DrawSoundRatio},
    {"OOOO",          640,   479,  kOnWhite,   DrawTypeOfAspect},
    {"HEAD",          640,   477,  kOnBlack,   DrawHead},
    {"PLANET",        640,   479,  kOnBlack,   DrawPlanet},
    {"PICTURE",       640,   476,  kOnBlack,   DrawPictureWord},
    {"QUORREL",      1280,   960,  kOnWhite,   DrawQuorrel},
    {"XXXX",          640,   480,  kOnWhite,   DrawCrosses},
    {"16SOUND",      1280,   954,  kOnBlack,   DrawSixteenSound},
    {"35SOUND",      1280,   954,  kOnBlack,   DrawThirtyFiveSound},
    {"START",         640,   472,  kOnBlack,   DrawPictureStart},
    {"CF",           1280,   957,  kOnBlack,   DrawCornersCF},
    {"M35",          1280,   957,  kOnBlack,   DrawCornersM35},
    {"TWO",           331,   767,  kOnBlack,   DrawTwo},
    {"THREE",         334,   767,  kOnBlack,   DrawThree},
    {"FOUR",          340,   767,  kOnBlack,   DrawFour},
    {"FIVE",          330,   767,  kOnBlack,   DrawFive},
    {"SIX",           333,   767,  kOnBlack,   DrawSix},
    {"SEVEN",         317,   767,  kOnBlack,   DrawSeven},
    {"EIGHT",         329,   767,  kOnBlack,   DrawEight},
}};
// clang-format on

bool SameLetters(std::string_view a, std::string_view b) {
  // Needed before the loop, which indexes b by a's length; it also keeps a mere prefix from
  // matching.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: toupper is undefined for a negative char other than EOF.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::span<const ArtworkPicture> LeaderArtwork() { return kArtwork; }

// Ignoring case lets the timeline's lower-case card names find their pictures, as "cf" finds CF.
// An unknown name gives null.
const ArtworkPicture* FindArtwork(std::string_view name) {
  for (const ArtworkPicture& picture : kArtwork) {
    if (SameLetters(picture.resourceName, name)) return &picture;
  }
  return nullptr;
}

std::string ArtworkFileName(const ArtworkPicture& picture) {
  std::string name;
  // Digits pass through tolower unchanged, so 16SOUND becomes "16sound.bmp".
  for (const char c : picture.resourceName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + ".bmp";
}

OneBitPicture RenderArtwork(const ArtworkPicture& picture, const FontShelf& fonts) {
  const Canvas canvas(picture.width, picture.height, picture.background);
  // The canvas is const, yet it is drawn on: the function paints through the cairo context it
  // hands out, and this must finish before Threshold reads the pixels.
  picture.draw(canvas, fonts);
  return canvas.Threshold();
}

}  // namespace tallyreel::artgen
