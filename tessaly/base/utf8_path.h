// Paths to and from UTF-8, the one encoding of tessaly's text; on Windows a
// path's own characters are wide and its narrow form is the local code page.
#ifndef TESSALY_BASE_UTF8_PATH_H
#define TESSALY_BASE_UTF8_PATH_H

#include <filesystem>
#include <string>

namespace tessaly {

inline std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessaly

#endif
