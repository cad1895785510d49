// The file calls of a build without POSIX: the C runtime's own descriptors.
// An exclusive create refuses any existing name; links are rare enough
// there that a regular file is taken to be the one made. The runtime opens
// files without letting others delete them, so an open file is a held one.
#include "tessaly/output/file_access.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>

namespace tessaly::files {

void CloseDescriptor(int descriptor) { _close(descriptor); }

Descriptor CreateNewFile(const std::filesystem::path& path, FileIdentity* identity) {
  int descriptor = -1;
  _wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
            _S_IREAD | _S_IWRITE);
  *identity = FileIdentity{};
  return Descriptor(descriptor);
}

Descriptor OpenFileToRead(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    errno = EINVAL;
    return Descriptor();
  }
  int descriptor = -1;
  _wsopen_s(&descriptor, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  return Descriptor(descriptor);
}

std::int64_t WriteSome(int descriptor, const void* bytes, std::size_t count) {
  return _write(descriptor, bytes, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

std::int64_t ReadSome(int descriptor, void* bytes, std::size_t count) {
  return _read(descriptor, bytes, static_cast<unsigned>(count < INT_MAX ? count : INT_MAX));
}

std::int64_t SeekTo(int descriptor, std::int64_t offset, int whence) { return _lseeki64(descriptor, offset, whence); }

bool CloseChecked(Descriptor descriptor) { return _close(descriptor.release()) == 0; }

bool NamesFile(const std::filesystem::path& path, const FileIdentity&) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
}

bool RemoveName(const std::filesystem::path& path) { return _wunlink(path.c_str()) == 0; }

bool HoldWhileOpen(int) { return true; }

// Deleting a file some process holds open fails; nothing else tells.
bool RemoveIfAbandoned(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) && RemoveName(path);
}

}  // namespace tessaly::files
