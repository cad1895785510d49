/*
 * Judges output paths by their text, and asks the file system only whether a folder already
 * exists.
 */
#include "tessaly/output/output_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tessaly/base/printable_text.h"

namespace tessaly {

std::string LowerExtension(const std::string& path) {
  // Only the last suffix counts: "a.tar.GZ" gives ".gz", and a bare ".png" gives "".
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

Result<void> CheckExtension(const std::string& path, const std::string& extension) {
  // The wanted extension must be lower case with its dot, since only the path's is lowered.
  if (LowerExtension(path) == extension) return {};
  return Failure{PrintablePath(path) + ": this is written as a " + extension + " file; name it so"};
}

bool NamesFolder(const std::string& path) {
  std::error_code error;
  return (!path.empty() && path.back() == '/') || std::filesystem::is_directory(path, error);
}

}  // namespace tessaly
