/*
 * Reads up to a given number of bytes from the start of a regular file through ReadOnlyFile, and
 * hands back the path's type with them.
 */
#include "tessaly/base/regular_file_start.h"

#include "tessaly/base/read_only_file.h"

namespace tessaly {

RegularFileStart ReadRegularFileStart(const std::string& path, std::size_t most) {
  RegularFileStart file;
  ReadOnlyFile::Refusal refusal;
  Result<ReadOnlyFile> opened = ReadOnlyFile::Open(path, refusal);
  file.type = refusal.type;
  if (!opened) {
    if (refusal.type == std::filesystem::file_type::not_found) file.error = refusal.why;
    return file;
  }
  file.bytes.resize(most);
  std::size_t filled = 0;
  while (filled < most) {
    const std::int64_t got = opened->Read(file.bytes.data() + filled, most - filled);
    if (got < 0) {
      file.error = "it cannot be read to its end";
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Drops the unfilled tail of a shorter file; after a failed read, the bytes already got stay
  // beside the error.
  file.bytes.resize(filled);
  return file;
}

}  // namespace tessaly
