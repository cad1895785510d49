#include <fstream>
#include <system_error>

#include "tessaly/base/regular_file_start.h"
#include "tessaly/base/utf8_path.h"

namespace tessaly {

// Where paths name no FIFOs, a look before the open is enough to keep a
// directory or a device from being read.
RegularFileStart ReadRegularFileStart(const std::string& path, std::size_t most) {
  RegularFileStart file;
  const std::filesystem::path name = PathFromUtf8(path);
  std::error_code error;
  file.type = std::filesystem::status(name, error).type();
  if (file.type == std::filesystem::file_type::not_found) {
    file.error = std::make_error_code(std::errc::no_such_file_or_directory).message();
    return file;
  }
  if (error) {
    file.error = error.message();
    return file;
  }
  if (file.type != std::filesystem::file_type::regular) return file;
  std::ifstream stream(name, std::ios::binary);
  if (!stream) {
    file.error = "it cannot be opened";
    return file;
  }
  file.bytes.resize(most);
  stream.read(file.bytes.data(), static_cast<std::streamsize>(most));
  if (stream.bad()) file.error = "it cannot be read to its end";
  file.bytes.resize(static_cast<std::size_t>(stream.gcount()));
  return file;
}

}  // namespace tessaly
