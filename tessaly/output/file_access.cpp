/*
 * Gets a whole buffer written by calling WriteSome again for whatever a short write left over.
 */
#include "tessaly/output/file_access.h"

#include <cerrno>

namespace tessaly::files {

bool WriteAll(int descriptor, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const std::int64_t written = WriteSome(descriptor, next, count);
    if (written <= 0) {
      // A write of 0 sets no errno, and callers build their message from it.
      if (written == 0) errno = EIO;
      return false;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace tessaly::files
