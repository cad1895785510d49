// Frames as PNG files, the top row first as people expect.
#ifndef TESSALY_PNG_FILE_H
#define TESSALY_PNG_FILE_H

#include <string>

#include "platform/pixhold/pixhold.h"

namespace tessaly {

// Writes a bgrx frame buffer (rows bottom-up) as an opaque RGB PNG.
bool WritePng(Frix frame, const std::string& path, std::string* why);

}  // namespace tessaly

#endif
