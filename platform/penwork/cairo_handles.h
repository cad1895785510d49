// Owners for the cairo objects penwork creates.
#ifndef PENWORK_CAIRO_HANDLES_H
#define PENWORK_CAIRO_HANDLES_H

#include <cairo.h>

#include "platform/kelcore/unique_handle.h"

namespace penwork::internal {

using CairoSurface = kelcore::utility::UniqueHandle<cairo_surface_t*, cairo_surface_destroy>;
using CairoContext = kelcore::utility::UniqueHandle<cairo_t*, cairo_destroy>;

}  // namespace penwork::internal

#endif
