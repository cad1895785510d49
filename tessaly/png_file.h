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

// A bgrx frame buffer (rows bottom-up) as the bytes of an opaque RGB PNG;
// nothing and why when it cannot be encoded.
std::optional<std::vector<std::uint8_t>> EncodePng(Frix frame, std::string* why);

// The same, written whole to path (through a partial file).
bool WritePng(Frix frame, const std::string& path, std::string* why);

}  // namespace tessaly

#endif
