/*
 * Create makes a uniquely named, locked file beside the target, Write appends to it, and Commit
 * closes it and renames it over the target. The open_ flag says whether this object still has a
 * partial file to clean up; Commit, Discard and a move clear it, so the destructor removes only
 * what was left unfinished. Both whole-file helpers run that same sequence and rely on the
 * destructor when they return early.
 */
#include "tessaly/output/partial_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "tessaly/base/printable_text.h"
#include "tessaly/base/system_error_text.h"
#include "tessaly/base/utf8_path.h"
#include "tessaly/output/partial_name.h"

namespace tessaly {
namespace {

// Names another writer already holds are skipped; this many in a row means
// something other than chance is in the way.
constexpr int kNameAttempts = 100;
constexpr std::size_t kCopyChunk = std::size_t{1} << 16;

std::string SystemError() { return SystemErrorText(errno); }

}  // namespace

PartialFile::PartialFile(std::string path, std::string partialPath, files::Descriptor file,
                         files::FileIdentity identity)
    : path_(std::move(path)), partialPath_(std::move(partialPath)), file_(std::move(file)), identity_(identity) {}

// The source's open_ is cleared, so its destructor doesn't remove the file that now belongs to
// this object.
PartialFile::PartialFile(PartialFile&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::move(other.partialPath_)),
      file_(std::move(other.file_)),
      identity_(other.identity_),
      open_(std::exchange(other.open_, false)) {}

PartialFile::~PartialFile() { Discard(); }

Result<PartialFile> PartialFile::Create(const std::string& path) {
  const std::filesystem::path target = PathFromUtf8(path);
  // Leftovers of killed writers go first, before this writer has a partial file of its own.
  RemoveAbandonedPartials(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path partial =
        target.parent_path() / PathFromUtf8(NewPartialName(Utf8FromPath(target.filename())));
    files::FileIdentity identity;
    files::Descriptor file = files::CreateNewFile(partial, &identity);
    if (!file) {
      // Only a taken name is worth another try with a new one; any other error would meet the next
      // name too.
      if (errno != EEXIST) break;
      continue;
    }
    // Held from the first, so that no other writer takes it for a killed one's and removes it.
    if (!files::HoldWhileOpen(file.get())) break;
    if (!files::NamesFile(partial, identity)) continue;  // cleared away before it was held
    return PartialFile(path, Utf8FromPath(partial), std::move(file), identity);
  }
  return Failure{"cannot create " + PrintablePath(path) + ": " + SystemError()};
}

Result<void> PartialFile::Write(std::span<const std::uint8_t> bytes) {
  // A failed write leaves the partial file open; it is removed by Discard or the destructor.
  if (files::WriteAll(file_.get(), bytes.data(), bytes.size())) return {};
  return Failure{"cannot write " + PrintablePath(path_) + ": " + SystemError()};
}

Result<void> PartialFile::Commit() {
  if (!open_) return Failure{PrintablePath(path_) + " is already finished"};
  // Closed before the rename, because a delayed write can fail as late as the close, and the
  // target must not be replaced by then.
  if (!files::CloseChecked(std::move(file_))) {
    // The message is built before Discard, whose own calls may change errno.
    Failure failure{"cannot write " + PrintablePath(path_) + ": " + SystemError()};
    Discard();
    return failure;
  }
  if (!files::NamesFile(PathFromUtf8(partialPath_), identity_)) {
    // Someone else's file under our partial name is theirs: neither moved nor removed.
    open_ = false;
    return Failure{"cannot put " + PrintablePath(path_) + " in place: " + PrintablePath(partialPath_) +
                   " was replaced while it was written"};
  }
  std::error_code error;
  // Both names are in one folder, so the rename stays within a file system and replaces an
  // existing target in one step.
  std::filesystem::rename(PathFromUtf8(partialPath_), PathFromUtf8(path_), error);
  if (error) {
    // open_ is still true here, which lets Discard remove the partial file.
    Discard();
    return Failure{"cannot put " + PrintablePath(path_) + " in place: " + error.message()};
  }
  open_ = false;
  return {};
}

bool PartialFile::Discard() {
  // Clearing the flag first makes a second call, or the destructor after Commit, do nothing.
  if (!std::exchange(open_, false)) return false;
  file_.reset();
  const std::filesystem::path partial = PathFromUtf8(partialPath_);
  // The name is removed only while it still holds this writer's file.
  return files::NamesFile(partial, identity_) && files::RemoveName(partial);
}

Result<void> WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  if (Result<void> written = partial->Write(bytes); !written) return written;
  return partial->Commit();
}

Result<void> CopyWholeFile(const std::string& from, const std::string& path) {
  // The source is opened first, so an unreadable one leaves no partial file behind.
  const files::Descriptor source = files::OpenFileToRead(PathFromUtf8(from));
  if (!source) return Failure{"cannot read " + PrintablePath(from) + ": " + SystemError()};
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  std::vector<std::uint8_t> chunk(kCopyChunk);
  for (;;) {
    // Reads at most 65536 bytes a turn: with full reads, 150000 bytes arrive as 65536, 65536 and
    // 18928, then 0 ends the copy.
    const std::int64_t read = files::ReadSome(source.get(), chunk.data(), chunk.size());
    if (read < 0) return Failure{"cannot read " + PrintablePath(from) + ": " + SystemError()};
    // An empty source commits at once, as an empty file.
    if (read == 0) return partial->Commit();
    if (Result<void> written = partial->Write(std::span(chunk).first(static_cast<std::size_t>(read))); !written)
      return written;
  }
}

}  // namespace tessaly
