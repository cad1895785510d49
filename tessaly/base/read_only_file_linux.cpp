/*
 * Reads regular files through a POSIX descriptor that is opened once and then used for the type
 * check, the size and all reads. Open fills a State only after the checks pass, and the object
 * owns it from then on.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/base/read_only_file.h"

namespace tessaly {
namespace {

void CloseDescriptor(int descriptor) { ::close(descriptor); }

using Descriptor = kelcore::utility::UniqueHandle<int, &CloseDescriptor, -1>;

// There is no case for symbolic links, because open has already followed them.
std::filesystem::file_type TypeOf(mode_t mode) {
  using std::filesystem::file_type;
  if (S_ISREG(mode)) return file_type::regular;
  if (S_ISDIR(mode)) return file_type::directory;
  if (S_ISFIFO(mode)) return file_type::fifo;
  if (S_ISSOCK(mode)) return file_type::socket;
  if (S_ISCHR(mode)) return file_type::character;
  if (S_ISBLK(mode)) return file_type::block;
  return file_type::unknown;
}

}  // namespace

struct ReadOnlyFile::State {
  Descriptor descriptor;
  // Taken once at opening; Size does not follow later growth of the file.
  std::int64_t size = 0;
};

void ReadOnlyFile::Release(State* state) { delete state; }

Result<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, Refusal& refusal) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer.
  Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  // If open failed, fstat is skipped and errno is still that of open. Every failure here gets the
  // type not_found, so only the message tells a missing file from a denied one.
  if (!descriptor || ::fstat(descriptor.get(), &status) != 0) {
    refusal = {std::filesystem::file_type::not_found, std::generic_category().message(errno)};
    return Failure{refusal.why};
  }
  refusal.type = TypeOf(status.st_mode);
  if (refusal.type != std::filesystem::file_type::regular) return Failure{"not a regular file"};
  // A regular file reads the same blocking or not; blocking keeps the reads plain.
  ::fcntl(descriptor.get(), F_SETFL, ::fcntl(descriptor.get(), F_GETFL) & ~O_NONBLOCK);
  auto state = std::make_unique<State>();
  state->descriptor = std::move(descriptor);
  state->size = status.st_size;
  return ReadOnlyFile(state.release());
}

std::int64_t ReadOnlyFile::Read(void* into, std::size_t most) {
  for (;;) {
    const ssize_t got = ::read(state_->descriptor.get(), into, most);
    // May be fewer bytes than asked for, so a caller that needs them all must call again.
    if (got >= 0) return got;
    // A signal that interrupts the read before any data arrives is no error; the read is tried
    // again.
    if (errno != EINTR) return -1;
  }
}

std::int64_t ReadOnlyFile::Seek(std::int64_t offset, int whence) {
  // Any other value counts as SEEK_SET. Seek(-4, SEEK_END) on a 100-byte file returns 96.
  const int how = whence == SEEK_END ? SEEK_END : whence == SEEK_CUR ? SEEK_CUR : SEEK_SET;
  const off_t at = ::lseek(state_->descriptor.get(), static_cast<off_t>(offset), how);
  return at < 0 ? -1 : static_cast<std::int64_t>(at);
}

std::int64_t ReadOnlyFile::Size() const { return state_->size; }

}  // namespace tessaly
