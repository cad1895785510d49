// Owners for the cairo and FreeType handles the artwork tools make.
#ifndef TOOLS_ARTGEN_CAIRO_HANDLES_H
#define TOOLS_ARTGEN_CAIRO_HANDLES_H

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/kelcore/unique_handle.h"

namespace tallyreel::artgen {

using SurfaceHandle = kelcore::utility::UniqueHandle<cairo_surface_t*, cairo_surface_destroy>;
using ContextHandle = kelcore::utility::UniqueHandle<cairo_t*, cairo_destroy>;
using PathHandle = kelcore::utility::UniqueHandle<cairo_path_t*, cairo_path_destroy>;
using FontFaceHandle = kelcore::utility::UniqueHandle<cairo_font_face_t*, cairo_font_face_destroy>;
using FontOptionsHandle = kelcore::utility::UniqueHandle<cairo_font_options_t*, cairo_font_options_destroy>;
using FreeTypeHandle = kelcore::utility::UniqueHandle<FT_Library, FT_Done_FreeType>;
using FreeTypeFaceHandle = kelcore::utility::UniqueHandle<FT_Face, FT_Done_Face>;

}  // namespace tallyreel::artgen

#endif
