// The whole of a small file that a person writes (a settings file, say), read
// so that no path can make tessaly wait or fill its memory: a FIFO, a device
// or a directory is refused before a byte is read, and so is a file larger
// than the limit.
#ifndef TESSALY_BASE_SMALL_FILE_H
#define TESSALY_BASE_SMALL_FILE_H

#include <cstddef>
#include <string>

#include "tessaly/base/result.h"

namespace tessaly {

// The file's bytes, or what is wrong, worded to follow the file's name:
// "is a directory, not a regular file", "is larger than 64 KiB".
Result<std::string> ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace tessaly

#endif
