// A file that appears under its name only once it is whole: it is written
// under a partial name beside it and renamed into place by Commit. Dropped
// uncommitted (an error, an interruption), the partial file is removed.
#ifndef TESSALY_OUTPUT_PARTIAL_FILE_H
#define TESSALY_OUTPUT_PARTIAL_FILE_H

#include <cstdint>
#include <span>
#include <string>

namespace tessaly {

class PartialFile {
 public:
  explicit PartialFile(std::string path);
  PartialFile(PartialFile&& other) noexcept;
  PartialFile& operator=(PartialFile&&) = delete;
  PartialFile(const PartialFile&) = delete;
  ~PartialFile();

  const std::string& path() const { return path_; }
  // Where to write until Commit.
  const std::string& partialPath() const { return partialPath_; }
  bool Commit(std::string* why);
  // Removes the partial file now; true if there was one to remove.
  bool Discard();

 private:
  std::string path_;
  std::string partialPath_;
  bool open_ = true;
};

// The whole file in one go, through a partial file.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* why);
// A copy of a finished file, through a partial file.
bool CopyWholeFile(const std::string& from, const std::string& path, std::string* why);

}  // namespace tessaly

#endif
