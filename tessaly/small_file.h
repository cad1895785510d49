// The whole of a small file that a person writes (a settings file, say), read
// so that no path can make tessaly wait or fill its memory: a FIFO, a device
// or a directory is refused before a byte is read, and so is a file larger
// than the limit.
#ifndef TESSALY_SMALL_FILE_H
#define TESSALY_SMALL_FILE_H

#include <cstddef>
#include <optional>
#include <string>

namespace tessaly {

struct SmallFileRead {
  std::optional<std::string> bytes;
  // Without bytes, what is wrong, worded to follow the file's name:
  // "is a directory, not a regular file", "is larger than 64 KiB".
  std::string why;
};

SmallFileRead ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace tessaly

#endif
