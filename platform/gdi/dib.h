// One-bit device-independent bitmaps as bitmap resources hold them: a 40-byte
// info header, a palette of up to two entries and rows padded to 4 bytes.
#ifndef GDI_DIB_H
#define GDI_DIB_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gdi {

// bits in the read-back layout of gdi.h: top row first, rows of
// BitmapRowBytes(width) bytes, a set bit where the palette gives white.
struct OneBitPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> bits;
};

// Nothing for anything but an uncompressed one-plane one-bit picture whose
// rows all lie within the bytes.
std::optional<OneBitPicture> DecodeOneBitDib(std::span<const std::uint8_t> dib);

}  // namespace gdi

#endif
