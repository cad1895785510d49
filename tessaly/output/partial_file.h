// A file that appears under its name only once it is whole. It is written
// under a partial name of its own beside it (".leader.mov.k3Xq9z.partial"),
// made new for this one writer, and renamed over the name by Commit. Two
// writers of the same name never share a partial file, and a name planted
// beforehand (a link, a folder) is never written through nor removed.
// Dropped uncommitted (an error, an interruption), the partial file is removed;
// it is held while open, so that one a killed writer left is told from a live
// writer's and cleared away by the next writer of the name.
#ifndef TESSALY_OUTPUT_PARTIAL_FILE_H
#define TESSALY_OUTPUT_PARTIAL_FILE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/output/file_access.h"

namespace tessaly {

class PartialFile {
 public:
  // One line why not when no partial file can be made beside path.
  static Result<PartialFile> Create(const std::string& path);
  PartialFile(PartialFile&& other) noexcept;
  PartialFile& operator=(PartialFile&&) = delete;
  PartialFile(const PartialFile&) = delete;
  ~PartialFile();

  const std::string& path() const { return path_; }
  const std::string& partialPath() const { return partialPath_; }
  // Open for writing until Commit or Discard.
  int descriptor() const { return file_.get(); }

  Result<void> Write(std::span<const std::uint8_t> bytes);
  // Closes the file and renames it over path, if the partial name still
  // holds the file made for this writer.
  Result<void> Commit();
  // Closes and removes the partial file now; true if there was one to remove.
  bool Discard();

 private:
  PartialFile(std::string path, std::string partialPath, files::Descriptor file, files::FileIdentity identity);

  std::string path_;
  std::string partialPath_;
  files::Descriptor file_;
  files::FileIdentity identity_;
  bool open_ = true;
};

// The whole file in one go, through a partial file.
Result<void> WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
// A copy of a finished file, through a partial file.
Result<void> CopyWholeFile(const std::string& from, const std::string& path);

}  // namespace tessaly

#endif
