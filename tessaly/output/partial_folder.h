// A folder of files that appears under its name only once it is whole: the
// files are written into a partial folder beside it, which a manifest of
// their names then marks as tessaly's, and one rename puts it in place. A
// folder already at the name is replaced only when tessaly wrote all it
// holds (its manifest says so), and only those names are removed from it; a
// folder holding anything else is refused, never mixed with.
#ifndef TESSALY_OUTPUT_PARTIAL_FOLDER_H
#define TESSALY_OUTPUT_PARTIAL_FOLDER_H

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/output/file_access.h"

namespace tessaly {

class PartialFolder {
 public:
  // One line why not when path cannot become a folder of tessaly's: it holds
  // files tessaly did not write, or it is not a folder.
  static Result<void> CheckReplaceable(const std::string& path);
  // One line why not when no partial folder can be made beside path.
  static Result<std::unique_ptr<PartialFolder>> Create(const std::string& path);
  PartialFolder(const PartialFolder&) = delete;
  PartialFolder& operator=(const PartialFolder&) = delete;
  ~PartialFolder();

  const std::string& path() const { return path_; }
  const std::string& partialPath() const { return partialPath_; }
  // Where the files are written until Commit.
  std::filesystem::path folder() const;

  // Writes the manifest of the names written and puts the folder in place of
  // path, with whatever an earlier render had there removed.
  Result<void> Commit(const std::vector<std::string>& names);
  // Removes the partial folder and what was written in it, now.
  void Discard();

 private:
  PartialFolder(std::string path, std::string partialPath, files::Descriptor manifest);
  Result<void> PutInPlace();

  std::string path_;
  std::string partialPath_;
  files::Descriptor manifest_;
  bool open_ = true;
};

// Removes a partial folder that a killed writer left: what is in it and the
// folder, unless a live process still writes there.
void RemoveAbandonedFolder(const std::filesystem::path& partial);

}  // namespace tessaly

#endif
