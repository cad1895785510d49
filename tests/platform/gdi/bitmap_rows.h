// Bitmaps written and read as rows of text: 'W' a set (white) pixel, '.' a clear one.
#ifndef TESTS_PLATFORM_GDI_BITMAP_ROWS_H
#define TESTS_PLATFORM_GDI_BITMAP_ROWS_H

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi::testing {

using Rows = std::vector<std::string>;

// Null for an empty picture.
HBITMAP BitmapFromRows(const Rows& rows);
Rows RowsOf(HBITMAP bitmap);

}  // namespace gdi::testing

#endif
