/*
 * Converts between text rows and one-bit bitmaps by packing characters into row-padded bytes and
 * unpacking them again, so tests can compare pictures as strings.
 */
#include "tests/platform/gdi/bitmap_rows.h"

#include <cstdint>

namespace gdi::testing {

HBITMAP BitmapFromRows(const Rows& rows) {
  if (rows.empty() || rows[0].empty()) return nullptr;
  // The first row sets the width, so no later row may be longer; a shorter one leaves its
  // remaining pixels clear.
  const auto width = static_cast<std::int32_t>(rows[0].size());
  const auto height = static_cast<std::int32_t>(rows.size());
  const auto rowBytes = static_cast<std::size_t>(BitmapRowBytes(width));
  std::vector<std::uint8_t> bits(rowBytes * rows.size(), 0);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
      if (rows[y][x] == 'W') bits[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return CreateBitmap(width, height, 1, 1, bits.data());
}

Rows RowsOf(HBITMAP bitmap) {
  BITMAP info{};
  // A handle that cannot be queried gives no rows, which differs from any real picture.
  if (GetObjectW(bitmap, sizeof info, &info) == 0) return {};
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(info.bmWidthBytes) * static_cast<std::size_t>(info.bmHeight));
  GetBitmapBits(bitmap, static_cast<std::int32_t>(bits.size()), bits.data());
  Rows rows(static_cast<std::size_t>(info.bmHeight), std::string(static_cast<std::size_t>(info.bmWidth), '.'));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if ((bits[y * static_cast<std::size_t>(info.bmWidthBytes) + x / 8] >> (7 - x % 8)) & 1) rows[y][x] = 'W';
    }
  }
  return rows;
}

}  // namespace gdi::testing
