/*
 * Reads a whole file into a string, or returns a phrase saying why not. ReadSmallFile has
 * ReadRegularFileStart fetch at most one byte more than the limit, then tests for a read error, a
 * wrong file type and an excess byte, in that order.
 */
#include "tessaly/base/small_file.h"

#include <filesystem>
#include <utility>

#include "tessaly/base/regular_file_start.h"

namespace tessaly {
namespace {

using std::filesystem::file_type;

struct TypeName {
  file_type type;
  const char* name;
};

constexpr TypeName kTypeNames[] = {
    {file_type::directory,  "a directory"},
    {file_type::fifo,       "a FIFO"},
    {file_type::socket,     "a socket"},
    {file_type::character,  "a character device"},
    {file_type::block,      "a block device"},
};

std::string NotRegular(file_type type) {
  for (const TypeName& row : kTypeNames)
    if (row.type == type) return std::string("is ") + row.name + ", not a regular file";
  // Reached by a type outside the table, which gets the wording without a kind.
  return "is not a regular file";
}

std::string SizeText(std::size_t bytes) {
  // 65536 gives "64 KiB", while 1000 gives "1000 bytes".
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  // One byte past the limit tells a file that is too large from one that just fits.
  RegularFileStart file = ReadRegularFileStart(path, limit + 1);
  if (!file.error.empty()) return Failure{"cannot be read: " + file.error};
  if (file.type != file_type::regular) return Failure{NotRegular(file.type)};
  if (file.bytes.size() > limit) return Failure{"is larger than " + SizeText(limit)};
  // A member is not moved implicitly on return, so without std::move the bytes would be copied.
  return std::move(file.bytes);
}

}  // namespace tessaly
