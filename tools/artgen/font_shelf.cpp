/*
 * Loads the typeface files through FreeType and offers them as cairo font faces, looked up by
 * Typeface. Any file that fails to load throws, so a constructed shelf is complete.
 */
#include "tools/artgen/font_shelf.h"

#include <cairo-ft.h>

#include <stdexcept>

namespace tallyreel::artgen {

const TypefaceFiles& StandardTypefaceFiles() {
  static const TypefaceFiles files = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
      "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf",
      "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf",
  };
  return files;
}

FontShelf::FontShelf(const TypefaceFiles& files) {
  if (FT_Init_FreeType(library_.out()) != 0) throw std::runtime_error("FreeType could not be started");
  // Files are loaded in order and Face indexes by the enumerator's value, so the order in
  // TypefaceFiles must match Typeface.
  for (const std::string& file : files) {
    FreeTypeFaceHandle fileFace;
    if (FT_New_Face(library_.get(), file.c_str(), 0, fileFace.out()) != 0) {
      throw std::runtime_error("font file missing or unreadable: " + file);
    }
    // cairo only borrows the FreeType face, so fileFaces_ must keep it open.
    FontFaceHandle face(cairo_ft_font_face_create_for_ft_face(fileFace.get(), 0));
    if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cairo cannot use font file: " + file);
    }
    fileFaces_.push_back(std::move(fileFace));
    faces_.push_back(std::move(face));
  }
}

FontShelf::~FontShelf() {
  // cairo keeps recently used fonts in caches of its own; they must let go of
  // our faces before the FreeType faces under them are closed.
  faces_.clear();
  // cairo requires that none of its objects are in use here, so canvases must be gone before the
  // shelf.
  cairo_debug_reset_static_data();
}

cairo_font_face_t* FontShelf::Face(Typeface typeface) const { return faces_.at(static_cast<std::size_t>(typeface)).get(); }

}  // namespace tallyreel::artgen
