/*
 * Gives a file its name only when it is complete. Create makes a new file in the target's folder,
 * Write adds to it through the kept descriptor, and Commit closes it, checks that the partial name
 * still holds that same file and renames it. While open_ is set the partial file is this object's
 * to remove: Commit and Discard clear it, a move hands it over, and the destructor discards what
 * is left. The two functions for whole files rely on that and simply return on an error.
 */
#include "tessaly/output/partial_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "tessaly/base/utf8_path.h"

namespace tessaly {
namespace {

// Names another writer already holds are skipped; this many in a row means
// something other than chance is in the way.
constexpr int kNameAttempts = 100;
constexpr std::size_t kNameLetters = 6;
constexpr std::size_t kCopyChunk = std::size_t{1} << 16;

std::string SystemError() { return std::strerror(errno); }

// The random part of a partial name: unguessable enough that a name cannot
// be planted ahead of the writer, and the exclusive create catches the rest.
std::string RandomLetters() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // Both ends are included: sizeof counts 62 letters and the closing zero, 63, so the last index
  // is 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string letters(kNameLetters, ' ');
  for (char& letter : letters) letter = kLetters[pick(generator)];
  return letters;
}

}  // namespace

PartialFile::PartialFile(std::string path, std::string partialPath, files::Descriptor file,
                         files::FileIdentity identity)
    : path_(std::move(path)), partialPath_(std::move(partialPath)), file_(std::move(file)), identity_(identity) {}

// Clearing other.open_ keeps the moved-from object's destructor from removing the partial file
// that this one now owns.
PartialFile::PartialFile(PartialFile&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::move(other.partialPath_)),
      file_(std::move(other.file_)),
      identity_(other.identity_),
      open_(std::exchange(other.open_, false)) {}

PartialFile::~PartialFile() { Discard(); }

Result<PartialFile> PartialFile::Create(const std::string& path) {
  const std::filesystem::path target = PathFromUtf8(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The same folder keeps the rename within one directory, so the finished bytes need not be
    // copied.
    const std::filesystem::path partial =
        target.parent_path() / PathFromUtf8("." + Utf8FromPath(target.filename()) + "." + RandomLetters() + ".partial");
    files::FileIdentity identity;
    files::Descriptor file = files::CreateNewFile(partial, &identity);
    if (file) return PartialFile(path, Utf8FromPath(partial), std::move(file), identity);
    // Only a taken name is worth another draw; a missing folder or a refused permission would fail
    // the same way again.
    if (errno != EEXIST) break;
  }
  return Failure{"cannot create " + path + ": " + SystemError()};
}

Result<void> PartialFile::Write(std::span<const std::uint8_t> bytes) {
  if (files::WriteAll(file_.get(), bytes.data(), bytes.size())) return {};
  return Failure{"cannot write " + path_ + ": " + SystemError()};
}

Result<void> PartialFile::Commit() {
  if (!open_) return Failure{path_ + " is already finished"};
  // Closing comes before the rename because a delayed write error may show only here, and then the
  // old file under path_ must stay.
  if (!files::CloseChecked(std::move(file_))) {
    // The message is made before Discard, whose own system calls may change errno.
    Failure failure{"cannot write " + path_ + ": " + SystemError()};
    Discard();
    return failure;
  }
  if (!files::NamesFile(PathFromUtf8(partialPath_), identity_)) {
    // Someone else's file under our partial name is theirs: neither moved nor removed.
    open_ = false;
    return Failure{"cannot put " + path_ + " in place: " + partialPath_ + " was replaced while it was written"};
  }
  std::error_code error;
  std::filesystem::rename(PathFromUtf8(partialPath_), PathFromUtf8(path_), error);
  if (error) {
    Discard();
    return Failure{"cannot put " + path_ + " in place: " + error.message()};
  }
  open_ = false;
  return {};
}

bool PartialFile::Discard() {
  // Taking the flag first makes a second call, or the destructor after a Commit, do nothing.
  if (!std::exchange(open_, false)) return false;
  file_.reset();
  const std::filesystem::path partial = PathFromUtf8(partialPath_);
  // The identity is checked before the unlink, so a file that has replaced ours under the partial
  // name stays.
  return files::NamesFile(partial, identity_) && files::RemoveName(partial);
}

Result<void> WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  if (Result<void> written = partial->Write(bytes); !written) return written;
  return partial->Commit();
}

Result<void> CopyWholeFile(const std::string& from, const std::string& path) {
  const files::Descriptor source = files::OpenFileToRead(PathFromUtf8(from));
  if (!source) return Failure{"cannot read " + from + ": " + SystemError()};
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  std::vector<std::uint8_t> chunk(kCopyChunk);
  for (;;) {
    const std::int64_t read = files::ReadSome(source.get(), chunk.data(), chunk.size());
    // Returning here drops partial, whose destructor removes the half-made copy.
    if (read < 0) return Failure{"cannot read " + from + ": " + SystemError()};
    if (read == 0) return partial->Commit();
    if (Result<void> written = partial->Write(std::span(chunk).first(static_cast<std::size_t>(read))); !written)
      return written;
  }
}

}  // namespace tessaly
