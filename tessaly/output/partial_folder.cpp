#include "tessaly/output/partial_folder.h"

#include <cerrno>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "tessaly/base/printable_text.h"
#include "tessaly/base/small_file.h"
#include "tessaly/base/system_error_text.h"
#include "tessaly/base/utf8_path.h"
#include "tessaly/output/partial_name.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestName = ".tessaly-files";
constexpr std::string_view kManifestHeading =
    "# written by tessaly render, which replaces these files when it renders into this folder again\n";
constexpr std::size_t kManifestLimit = std::size_t{1} << 22;
// Another render may put its folder in place between two of these steps; this
// many in a row means something other than chance is in the way.
constexpr int kPlaceAttempts = 100;

// The folder itself, for "frames/" and "." alike: its own name last.
fs::path FolderPath(const std::string& path) {
  fs::path folder = fs::absolute(PathFromUtf8(path)).lexically_normal();
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

// The names the folder's manifest lists; nothing when it has none of tessaly's.
std::optional<std::set<std::string>> ManifestNames(const fs::path& folder) {
  const Result<std::string> manifest = ReadSmallFile(Utf8FromPath(folder / kManifestName), kManifestLimit);
  if (!manifest || manifest->compare(0, kManifestHeading.size(), kManifestHeading) != 0) return std::nullopt;
  std::set<std::string> names;
  std::istringstream lines(manifest->substr(kManifestHeading.size()));
  for (std::string name; std::getline(lines, name);)
    if (!name.empty()) names.insert(name);
  return names;
}

// The first name in an existing folder that tessaly did not write there.
std::optional<std::string> ForeignName(const fs::path& folder) {
  const std::optional<std::set<std::string>> listed = ManifestNames(folder);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = Utf8FromPath(entry->path().filename());
    if (name != kManifestName && !(listed && listed->count(name) != 0)) return name;
  }
  return std::nullopt;
}

// An earlier render's folder, moved aside: the names its manifest lists, the
// manifest, and the folder if that leaves it empty.
void RemoveWrittenFolder(const fs::path& folder) {
  if (const std::optional<std::set<std::string>> listed = ManifestNames(folder))
    for (const std::string& name : *listed) files::RemoveName(folder / PathFromUtf8(name));
  files::RemoveName(folder / kManifestName);
  std::error_code error;
  fs::remove(folder, error);
}

// All a partial folder holds is its writer's: its files and links go, then the folder.
void RemovePartialContents(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    if (!fs::is_directory(entry->symlink_status(error))) files::RemoveName(entry->path());
  fs::remove(folder, error);
}

std::string SystemError() { return SystemErrorText(errno); }

}  // namespace

Result<void> PartialFolder::CheckReplaceable(const std::string& path) {
  const fs::path folder = FolderPath(path);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (!fs::exists(status)) return {};
  const std::string shown = PrintablePath(path);
  if (fs::is_symlink(status)) return Failure{shown + " is a link; name the folder itself, or a new one"};
  if (!fs::is_directory(status)) return Failure{"cannot make " + shown + ": a file has that name"};
  if (const std::optional<std::string> foreign = ForeignName(folder))
    return Failure{shown + " holds " + PrintableText(*foreign) +
                   ", which tessaly did not write; render into a new or empty folder"};
  return {};
}

PartialFolder::PartialFolder(std::string path, std::string partialPath, files::Descriptor manifest)
    : path_(std::move(path)), partialPath_(std::move(partialPath)), manifest_(std::move(manifest)) {}

PartialFolder::~PartialFolder() { Discard(); }

Result<std::unique_ptr<PartialFolder>> PartialFolder::Create(const std::string& path) {
  const fs::path target = FolderPath(path);
  RemoveAbandonedPartials(target);
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    const fs::path partial = target.parent_path() / PathFromUtf8(NewPartialName(Utf8FromPath(target.filename())));
    std::error_code error;
    if (!fs::create_directory(partial, error)) {
      if (error) return Failure{"cannot make " + PrintablePath(path) + ": " + error.message()};
      continue;  // the name is taken
    }
    // Held from the first, so that no other render takes this folder for a killed one's.
    files::FileIdentity identity;
    files::Descriptor manifest = files::CreateNewFile(partial / kManifestName, &identity);
    if (!manifest || !files::HoldWhileOpen(manifest.get()))
      return Failure{"cannot make " + PrintablePath(path) + ": " + SystemError()};
    if (!files::NamesFile(partial / kManifestName, identity)) continue;  // cleared away before it was held
    return std::unique_ptr<PartialFolder>(new PartialFolder(path, Utf8FromPath(partial), std::move(manifest)));
  }
  return Failure{"cannot make " + PrintablePath(path) + ": " + SystemError()};
}

fs::path PartialFolder::folder() const { return PathFromUtf8(partialPath_); }

Result<void> PartialFolder::Commit(const std::vector<std::string>& names) {
  std::string manifest(kManifestHeading);
  for (const std::string& name : names) manifest += name + "\n";
  if (!files::WriteAll(manifest_.get(), manifest.data(), manifest.size()) || !files::CloseChecked(std::move(manifest_)))
    return Failure{"cannot write " + PrintablePath(path_) + ": " + SystemError()};
  return PutInPlace();
}

Result<void> PartialFolder::PutInPlace() {
  const fs::path target = FolderPath(path_);
  const fs::path partial = folder();
  const std::string shown = PrintablePath(path_);
  std::error_code error;
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    // Onto no name, or onto an empty folder, the rename alone does it.
    fs::rename(partial, target, error);
    if (!error) break;
    std::error_code statusError;
    const fs::file_status status = fs::symlink_status(target, statusError);
    if (!fs::exists(status)) continue;
    if (!fs::is_directory(status)) return Failure{"cannot put " + shown + " in place: " + error.message()};
    if (const std::optional<std::string> foreign = ForeignName(target))
      return Failure{"cannot put " + shown + " in place: it now holds " + PrintableText(*foreign) +
                     ", which tessaly did not write"};
    // An earlier render's folder: moved aside, then removed once this one is in place.
    const fs::path aside = target.parent_path() / PathFromUtf8(NewPartialName(Utf8FromPath(target.filename())));
    fs::rename(target, aside, error);
    if (error) continue;
    fs::rename(partial, target, error);
    RemoveWrittenFolder(aside);
    if (!error) break;
  }
  if (error) return Failure{"cannot put " + shown + " in place: " + error.message()};
  open_ = false;
  return {};
}

void PartialFolder::Discard() {
  if (!std::exchange(open_, false)) return;
  manifest_.reset();
  RemovePartialContents(folder());
}

void RemoveAbandonedFolder(const fs::path& partial) {
  if (files::RemoveIfAbandoned(partial / kManifestName)) RemovePartialContents(partial);
}

}  // namespace tessaly
