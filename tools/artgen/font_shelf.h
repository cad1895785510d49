// The typefaces the artwork is lettered in, loaded from fixed files so that
// the pictures come out the same on every machine that has the packages.
#ifndef TOOLS_ARTGEN_FONT_SHELF_H
#define TOOLS_ARTGEN_FONT_SHELF_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/artgen/cairo_handles.h"

namespace tallyreel::artgen {

enum class Typeface : std::size_t {
  SansBold,           // bold sans-serif capitals
  SansCondensedBold,  // narrower bold sans-serif
  SansCondensed,      // the same at book weight, for the numerals
  TallCondensed,      // tall condensed capitals
  SlabBold,           // heavy slab-serif capitals
};
inline constexpr std::size_t kTypefaceCount = 5;

using TypefaceFiles = std::array<std::string, kTypefaceCount>;

// The Debian font files behind each typeface (fonts-dejavu-core and -extra,
// fonts-bebas-neue, fonts-roboto-slab).
const TypefaceFiles& StandardTypefaceFiles();

class FontShelf {
 public:
  // Throws std::runtime_error naming the file when a font cannot be loaded;
  // there is no fallback face.
  explicit FontShelf(const TypefaceFiles& files = StandardTypefaceFiles());
  ~FontShelf();
  FontShelf(const FontShelf&) = delete;
  FontShelf& operator=(const FontShelf&) = delete;

  cairo_font_face_t* Face(Typeface typeface) const;

 private:
  FreeTypeHandle library_;
  std::vector<FreeTypeFaceHandle> fileFaces_;
  std::vector<FontFaceHandle> faces_;
};

}  // namespace tallyreel::artgen

#endif
