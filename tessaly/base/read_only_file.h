// A file opened for reading at any position, refused unless it is a regular
// file: what the path names is looked at once it is open, so that a FIFO or a
// device neither blocks the open nor is read, and nothing can be swapped in
// between the look and the read.
#ifndef TESSALY_BASE_READ_ONLY_FILE_H
#define TESSALY_BASE_READ_ONLY_FILE_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tessaly/base/result.h"

namespace tessaly {

class ReadOnlyFile {
 public:
  // What the path names when it is no regular file; `why` as the system says it otherwise.
  struct Refusal {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::string why;
  };

  // The path as given, a local name, UTF-8.
  static Result<ReadOnlyFile> Open(const std::string& path, Refusal& refusal);

  // Bytes read, 0 at the end, -1 on an error.
  std::int64_t Read(void* into, std::size_t most);
  // The new position, -1 on an error; `whence` as for fseek.
  std::int64_t Seek(std::int64_t offset, int whence);
  std::int64_t Size() const;

 private:
  struct State;  // the system's handle
  static void Release(State* state);
  explicit ReadOnlyFile(State* state) : state_(state, &Release) {}
  std::unique_ptr<State, void (*)(State*)> state_;
};

}  // namespace tessaly

#endif
