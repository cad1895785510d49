#include "tessaly/output/partial_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "tessaly/utf8_path.h"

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
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string letters(kNameLetters, ' ');
  for (char& letter : letters) letter = kLetters[pick(generator)];
  return letters;
}

}  // namespace

PartialFile::PartialFile(std::string path, std::string partialPath, files::Descriptor file,
                         files::FileIdentity identity)
    : path_(std::move(path)), partialPath_(std::move(partialPath)), file_(std::move(file)), identity_(identity) {}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::move(other.partialPath_)),
      file_(std::move(other.file_)),
      identity_(other.identity_),
      open_(std::exchange(other.open_, false)) {}

PartialFile::~PartialFile() { Discard(); }

std::optional<PartialFile> PartialFile::Create(const std::string& path, std::string* why) {
  const std::filesystem::path target = PathFromUtf8(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path partial =
        target.parent_path() / PathFromUtf8("." + Utf8FromPath(target.filename()) + "." + RandomLetters() + ".partial");
    files::FileIdentity identity;
    files::Descriptor file = files::CreateNewFile(partial, &identity);
    if (file) return PartialFile(path, Utf8FromPath(partial), std::move(file), identity);
    if (errno != EEXIST) break;
  }
  *why = "cannot create " + path + ": " + SystemError();
  return std::nullopt;
}

bool PartialFile::Write(std::span<const std::uint8_t> bytes, std::string* why) {
  if (files::WriteAll(file_.get(), bytes.data(), bytes.size())) return true;
  *why = "cannot write " + path_ + ": " + SystemError();
  return false;
}

bool PartialFile::Commit(std::string* why) {
  if (!open_) {
    *why = path_ + " is already finished";
    return false;
  }
  if (!files::CloseChecked(std::move(file_))) {
    *why = "cannot write " + path_ + ": " + SystemError();
    Discard();
    return false;
  }
  if (!files::NamesFile(PathFromUtf8(partialPath_), identity_)) {
    // Someone else's file under our partial name is theirs: neither moved nor removed.
    *why = "cannot put " + path_ + " in place: " + partialPath_ + " was replaced while it was written";
    open_ = false;
    return false;
  }
  std::error_code error;
  std::filesystem::rename(PathFromUtf8(partialPath_), PathFromUtf8(path_), error);
  if (error) {
    *why = "cannot put " + path_ + " in place: " + error.message();
    Discard();
    return false;
  }
  open_ = false;
  return true;
}

bool PartialFile::Discard() {
  if (!std::exchange(open_, false)) return false;
  file_.reset();
  const std::filesystem::path partial = PathFromUtf8(partialPath_);
  return files::NamesFile(partial, identity_) && files::RemoveName(partial);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* why) {
  std::optional<PartialFile> partial = PartialFile::Create(path, why);
  return partial && partial->Write(bytes, why) && partial->Commit(why);
}

bool CopyWholeFile(const std::string& from, const std::string& path, std::string* why) {
  const files::Descriptor source = files::OpenFileToRead(PathFromUtf8(from));
  if (!source) {
    *why = "cannot read " + from + ": " + SystemError();
    return false;
  }
  std::optional<PartialFile> partial = PartialFile::Create(path, why);
  if (!partial) return false;
  std::vector<std::uint8_t> chunk(kCopyChunk);
  for (;;) {
    const std::int64_t read = files::ReadSome(source.get(), chunk.data(), chunk.size());
    if (read < 0) {
      *why = "cannot read " + from + ": " + SystemError();
      return false;
    }
    if (read == 0) return partial->Commit(why);
    if (!partial->Write(std::span(chunk).first(static_cast<std::size_t>(read)), why)) return false;
  }
}

}  // namespace tessaly
