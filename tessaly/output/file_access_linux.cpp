/*
 * Wraps the POSIX calls so that failures come back as an empty descriptor, -1 or false, with errno
 * left for the caller's message. A file's device and inode, taken from its open descriptor, are
 * later compared with what its name holds. An flock on that descriptor marks a live writer, and
 * RemoveIfAbandoned probes the same lock before it unlinks anything.
 */
#include "tessaly/output/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessaly::files {
namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

void CloseDescriptor(int descriptor) { ::close(descriptor); }

Descriptor CreateNewFile(const std::filesystem::path& path, FileIdentity* identity) {
  // O_EXCL fails on any existing name, a dangling link included; O_NOFOLLOW says so twice.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  struct stat status{};
  if (!file || ::fstat(file.get(), &status) != 0) return Descriptor();
  *identity = IdentityOf(status);
  return file;
}

Descriptor OpenFileToRead(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the regular file
  // check below could refuse it.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status{};
  if (!file || ::fstat(file.get(), &status) != 0) return Descriptor();
  if (!S_ISREG(status.st_mode)) {
    // fstat succeeded, so errno must be set by hand for the caller to report a reason.
    errno = EINVAL;
    return Descriptor();
  }
  return file;
}

std::int64_t WriteSome(int descriptor, const void* bytes, std::size_t count) {
  for (;;) {
    const ssize_t written = ::write(descriptor, bytes, count);
    // Only an interrupted call is repeated; a short count goes back as it is.
    if (written >= 0 || errno != EINTR) return written;
  }
}

std::int64_t ReadSome(int descriptor, void* bytes, std::size_t count) {
  for (;;) {
    const ssize_t read = ::read(descriptor, bytes, count);
    if (read >= 0 || errno != EINTR) return read;
  }
}

std::int64_t SeekTo(int descriptor, std::int64_t offset, int whence) {
  return ::lseek(descriptor, static_cast<off_t>(offset), whence);
}

// release() gives up ownership first, so the handle's destructor can't close the same number
// again.
bool CloseChecked(Descriptor descriptor) { return ::close(descriptor.release()) == 0; }

bool NamesFile(const std::filesystem::path& path, const FileIdentity& identity) {
  struct stat status{};
  // lstat looks at the name itself, so a link fails the regular file test even when it points to
  // the right file.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const FileIdentity now = IdentityOf(status);
  return now.device == identity.device && now.inode == identity.inode;
}

bool RemoveName(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

// A lock of the open file itself (flock's, not fcntl's per-process one,
// which any close of the same file in this process would drop).
bool HoldWhileOpen(int descriptor) {
  for (;;) {
    // Waits while another process probes the file in RemoveIfAbandoned; that process may have
    // unlinked it by the time the lock is won, so callers check NamesFile afterwards.
    if (::flock(descriptor, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool RemoveIfAbandoned(const std::filesystem::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status{};
  if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Held by its writer, or by another process removing it just now.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The name may have passed to another file between the open and the lock, so it is compared
  // again before the unlink.
  return NamesFile(path, IdentityOf(status)) && RemoveName(path);
}

}  // namespace tessaly::files
