// Frames as PNG files, the top row first as people expect, tagged with the
// frame's pixel aspect.
#ifndef TESSALY_PNG_FILE_H
#define TESSALY_PNG_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixhold/pixhold.h"

namespace tessaly {

// Rows of bgrx pixels from the top one down (stride bytes apart, negative
// for rows stored bottom-up) as the bytes of an opaque RGB PNG tagged with
// the pixel aspect; nothing and why when they cannot be encoded.
struct BgrxRows {
  const std::uint8_t* top;
  std::ptrdiff_t stride;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t aspect;  // numerator << 16 | denominator
};
std::optional<std::vector<std::uint8_t>> EncodePng(const BgrxRows& rows, std::string* why);

// A frame buffer (bgrx, rows bottom-up) the same way.
std::optional<std::vector<std::uint8_t>> EncodePng(Frix frame, std::string* why);

// The same, written whole to path (through a partial file).
bool WritePng(Frix frame, const std::string& path, std::string* why);

}  // namespace tessaly

#endif
