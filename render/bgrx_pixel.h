// A frame pixel as one 32-bit word 0xXXRRGGBB, whatever the machine's byte
// order: bytes blue, green, red, then the fourth.
#ifndef RENDER_BGRX_PIXEL_H
#define RENDER_BGRX_PIXEL_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace tallyreel {

inline std::uint32_t LoadPixel(const std::uint8_t* at) {
  std::uint32_t pixel;
  std::memcpy(&pixel, at, sizeof pixel);
  return std::endian::native == std::endian::little ? pixel : __builtin_bswap32(pixel);
}

inline void StorePixel(std::uint8_t* at, std::uint32_t pixel) {
  if constexpr (std::endian::native != std::endian::little) pixel = __builtin_bswap32(pixel);
  std::memcpy(at, &pixel, sizeof pixel);
}

// A settings colour (red in the lowest byte) as such a word, the fourth byte clear.
inline std::uint32_t PixelWord(std::uint32_t color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace tallyreel

#endif
