/*
 * Turns a picture into the bytes of a one-bit bitmap file and back. EncodeDib appends the headers
 * field by field, so the order of its calls is the file layout, and then adds the packed rows;
 * DecodeDib checks the same fields at their fixed offsets before it reads a pixel. Both take the
 * row length from DibRowBytes and count rows from the bottom.
 */
#include "tools/artgen/one_bit_picture.h"

#include <array>

namespace tallyreel::artgen {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::array<std::uint8_t, 8> kPalette = {0xFF, 0xFF, 0xFF, 0x00,   // entry 0: white
                                                  0x00, 0x00, 0x00, 0x00};  // entry 1: black
// 14 + 40 + 8 = 62, where the encoder puts the pixels and the least offset the decoder accepts.
constexpr std::size_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes + kPalette.size();
// 72 dots per inch; the host never reads it, so any fixed value keeps the bytes stable.
constexpr std::uint32_t kPixelsPerMetre = 2835;

// Low byte first, as the format stores numbers: 0x0102 becomes 02 01. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Does not check the range itself; DecodeDib makes sure of the first 62 bytes before it calls
// this.
std::uint32_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Get16(bytes, at) | Get16(bytes, at + 2) << 16;
}

std::optional<OneBitPicture> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

// Rounds up to whole 32-bit groups: a width of 640 gives 80 bytes, and 33 gives 8.
std::size_t DibRowBytes(int width) { return (static_cast<std::size_t>(width) + 31) / 32 * 4; }

std::vector<std::uint8_t> EncodeDib(const OneBitPicture& picture) {
  const std::size_t rowBytes = DibRowBytes(picture.width);
  const auto imageBytes = static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(picture.height));
  std::vector<std::uint8_t> out;
  out.reserve(kPixelOffset + imageBytes);

  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(kPixelOffset) + imageBytes);
  Put32(out, 0);  // two reserved 16-bit words
  Put32(out, static_cast<std::uint32_t>(kPixelOffset));

  Put32(out, kInfoHeaderBytes);
  Put32(out, static_cast<std::uint32_t>(picture.width));
  Put32(out, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up
  Put16(out, 1);                                           // planes
  Put16(out, 1);                                           // bits per pixel
  Put32(out, 0);                                           // BI_RGB
  Put32(out, imageBytes);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPalette.size() / 4);  // colours used
  Put32(out, kPalette.size() / 4);  // colours important
  out.insert(out.end(), kPalette.begin(), kPalette.end());

  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    // Zero bits mean white and also serve as the padding, so only black pixels need setting below.
    out.resize(rowStart + rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
      if (!picture.IsWhite(x, y)) out[rowStart + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return out;
}

std::optional<OneBitPicture> DecodeDib(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < kPixelOffset || bytes[0] != 'B' || bytes[1] != 'M') return Fail(error, "not a bitmap file");
  if (Get32(bytes, 14) != kInfoHeaderBytes) return Fail(error, "info header is not 40 bytes");
  const auto width = static_cast<std::int32_t>(Get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(Get32(bytes, 22));
  // Read as signed, a top-down bitmap has a negative height and is refused here. The upper limit
  // also keeps the size product below within 32 bits.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return Fail(error, "size is not a bottom-up picture");
  if (Get16(bytes, 28) != 1 || Get32(bytes, 30) != 0) return Fail(error, "not one bit per pixel, uncompressed");
  const std::uint32_t offset = Get32(bytes, 10);
  if (offset < kPixelOffset) return Fail(error, "pixels overlap the headers");
  const std::size_t rowBytes = DibRowBytes(width);
  if (offset + rowBytes * static_cast<std::size_t>(height) > bytes.size()) return Fail(error, "file is truncated");
  // The first byte of palette entry 0 decides which way round the bits are; entry 1 is taken as
  // the opposite.
  const bool zeroIsWhite = bytes[kFileHeaderBytes + kInfoHeaderBytes] != 0;

  OneBitPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const std::size_t rowStart = offset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const bool bit = (bytes[rowStart + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
      // With entry 0 white, a clear bit gives white; otherwise a set bit does.
      picture.SetWhite(x, y, bit != zeroIsWhite);
    }
  }
  return picture;
}

}  // namespace tallyreel::artgen
