// The operating system's part of reading a small file: what the path names,
// found without waiting on it, and the first bytes of a regular file.
#ifndef TESSALY_BASE_REGULAR_FILE_START_H
#define TESSALY_BASE_REGULAR_FILE_START_H

#include <cstddef>
#include <filesystem>
#include <string>

namespace tessaly {

struct RegularFileStart {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::string bytes;  // at most the bytes asked for; none unless it is a regular file
  std::string error;  // why it could not be opened or read, as the system says it
};

RegularFileStart ReadRegularFileStart(const std::string& path, std::size_t most);

}  // namespace tessaly

#endif
