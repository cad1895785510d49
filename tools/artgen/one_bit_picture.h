// A picture of white and black pixels, and its form as a Windows bitmap file.
#ifndef TOOLS_ARTGEN_ONE_BIT_PICTURE_H
#define TOOLS_ARTGEN_ONE_BIT_PICTURE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallyreel::artgen {

struct OneBitPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> white;  // one entry per pixel, top row first; 1 = white

  OneBitPicture() = default;
  OneBitPicture(int w, int h) : width(w), height(h), white(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

  bool IsWhite(int x, int y) const { return white[Index(x, y)] != 0; }
  void SetWhite(int x, int y, bool isWhite) { white[Index(x, y)] = isWhite ? 1 : 0; }
  bool operator==(const OneBitPicture&) const = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

// Bytes in each stored row: one bit per pixel, padded to a multiple of 4.
std::size_t DibRowBytes(int width);

// The whole bitmap file: file header, 40-byte info header, the two-colour
// palette (entry 0 white, entry 1 black) and the rows bottom-up.
std::vector<std::uint8_t> EncodeDib(const OneBitPicture& picture);

// Reads a file written by EncodeDib (or any one-bit, uncompressed, bottom-up
// bitmap with that palette); nothing and why when the bytes are not one.
std::optional<OneBitPicture> DecodeDib(std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace tallyreel::artgen

#endif
