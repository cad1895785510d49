#include "tessaly/output/partial_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/kelcore/unique_handle.h"

namespace tessaly {
namespace {

void CloseFile(std::FILE* file) { std::fclose(file); }
using FileHandle = kelcore::utility::UniqueHandle<std::FILE*, &CloseFile>;

}  // namespace

PartialFile::PartialFile(std::string path) : path_(std::move(path)), partialPath_(path_ + ".partial") {}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : path_(std::move(other.path_)), partialPath_(std::move(other.partialPath_)), open_(std::exchange(other.open_, false)) {}

PartialFile::~PartialFile() { Discard(); }

bool PartialFile::Commit(std::string* why) {
  std::error_code error;
  std::filesystem::rename(partialPath_, path_, error);
  if (error) {
    *why = "cannot put " + path_ + " in place: " + error.message();
    return false;
  }
  open_ = false;
  return true;
}

bool PartialFile::Discard() {
  if (!std::exchange(open_, false)) return false;
  std::error_code error;
  return std::filesystem::remove(partialPath_, error);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* why) {
  PartialFile partial(path);
  {
    FileHandle file(std::fopen(partial.partialPath().c_str(), "wb"));
    if (!file) {
      *why = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (!written || std::fclose(file.release()) != 0) {
      *why = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  return partial.Commit(why);
}

bool CopyWholeFile(const std::string& from, const std::string& path, std::string* why) {
  PartialFile partial(path);
  std::error_code error;
  std::filesystem::copy_file(from, partial.partialPath(), std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    *why = "cannot copy " + from + " to " + path + ": " + error.message();
    return false;
  }
  return partial.Commit(why);
}

}  // namespace tessaly
