#include "platform/gdi/dib.h"

#include <algorithm>
#include <limits>

#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPaletteEntrySize = 4;

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A palette entry (blue, green, red, reserved) counts as white when it lies
// nearer to white than to black, as the conversion to a monochrome bitmap has it.
bool IsWhite(std::span<const std::uint8_t> entry) { return entry[0] + entry[1] + entry[2] > 3 * 255 / 2; }

}  // namespace

std::optional<OneBitPicture> DecodeOneBitDib(std::span<const std::uint8_t> dib) {
  if (dib.size() < kInfoHeaderSize || ReadU32(dib, 0) != kInfoHeaderSize) return std::nullopt;
  const auto width = static_cast<std::int32_t>(ReadU32(dib, 4));
  const auto storedHeight = static_cast<std::int32_t>(ReadU32(dib, 8));
  const std::uint16_t planes = ReadU16(dib, 12);
  const std::uint16_t bitCount = ReadU16(dib, 14);
  const std::uint32_t compression = ReadU32(dib, 16);
  const std::uint32_t coloursUsed = ReadU32(dib, 32);
  if (width <= 0 || storedHeight == 0 || storedHeight == std::numeric_limits<std::int32_t>::min() || planes != 1 || bitCount != 1 ||
      compression != 0 || coloursUsed > 2) {
    return std::nullopt;
  }
  // A positive height stores the bottom row first.
  const bool bottomUp = storedHeight > 0;
  const std::int32_t height = bottomUp ? storedHeight : -storedHeight;

  const std::size_t paletteEntries = coloursUsed == 0 ? 2 : coloursUsed;
  const std::size_t pixelsAt = kInfoHeaderSize + paletteEntries * kPaletteEntrySize;
  const auto storedRowBytes = static_cast<std::uint64_t>((std::int64_t{width} + 31) / 32 * 4);
  if (dib.size() < pixelsAt || (dib.size() - pixelsAt) / storedRowBytes < static_cast<std::uint64_t>(height)) {
    return std::nullopt;
  }

  bool white[2] = {false, false};
  for (std::size_t i = 0; i < paletteEntries; ++i) {
    white[i] = IsWhite(dib.subspan(kInfoHeaderSize + i * kPaletteEntrySize, kPaletteEntrySize));
  }

  OneBitPicture picture;
  picture.width = width;
  picture.height = height;
  const auto rowBytes = static_cast<std::size_t>(BitmapRowBytes(width));
  picture.bits.assign(rowBytes * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t storedRow = bottomUp ? height - 1 - y : y;
    const std::uint8_t* in = dib.data() + pixelsAt + static_cast<std::size_t>(storedRow) * storedRowBytes;
    std::uint8_t* out = picture.bits.data() + static_cast<std::size_t>(y) * rowBytes;
    if (white[0] == white[1]) {
      if (white[0]) std::fill_n(out, rowBytes, std::uint8_t{0xFF});
    } else {
      // Stored bits index the palette; flip them where index 0 is the white one.
      const std::uint8_t flip = white[0] ? 0xFF : 0x00;
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(in[i] ^ flip);
    }
    // Padding bits carry no pixels and stay clear, as in a bitmap drawn to this width.
    if (const std::int32_t tail = width % 8; tail != 0) {
      out[static_cast<std::size_t>(width / 8)] &= static_cast<std::uint8_t>(0xFF << (8 - tail));
    }
    for (std::size_t i = static_cast<std::size_t>((width + 7) / 8); i < rowBytes; ++i) out[i] = 0;
  }
  return picture;
}

}  // namespace gdi
