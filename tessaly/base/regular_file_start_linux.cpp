#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/base/regular_file_start.h"

namespace tessaly {
namespace {

void CloseDescriptor(int descriptor) { ::close(descriptor); }

using Descriptor = kelcore::utility::UniqueHandle<int, &CloseDescriptor, -1>;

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

std::string SystemError() { return std::generic_category().message(errno); }

}  // namespace

RegularFileStart ReadRegularFileStart(const std::string& path, std::size_t most) {
  RegularFileStart file;
  // Opening a FIFO waits for a writer unless it is opened without blocking;
  // what it is shows only once it is open, so that nothing can be swapped in
  // between the look and the read.
  const Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!descriptor || ::fstat(descriptor.get(), &status) != 0) {
    file.error = SystemError();
    return file;
  }
  file.type = TypeOf(status.st_mode);
  if (file.type != std::filesystem::file_type::regular) return file;
  file.bytes.resize(most);
  std::size_t filled = 0;
  while (filled < most) {
    const ssize_t got = ::read(descriptor.get(), file.bytes.data() + filled, most - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.error = SystemError();
      break;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  file.bytes.resize(filled);
  return file;
}

}  // namespace tessaly
