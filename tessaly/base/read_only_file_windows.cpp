/*
 * Reads a file through a std::ifstream: Open looks at what the path names, opens it only if it is
 * a regular file and notes its size once; Read and Seek then share the stream's one position.
 * After opening, a failed Read or Seek comes back as -1, without words.
 */
#include <cstdio>
#include <fstream>
#include <system_error>

#include "tessaly/base/read_only_file.h"
#include "tessaly/base/utf8_path.h"

namespace tessaly {

struct ReadOnlyFile::State {
  std::ifstream stream;
  std::int64_t size = 0;
};

void ReadOnlyFile::Release(State* state) { delete state; }

// Where paths name no FIFOs, a look before the open keeps a directory or a
// device from being read.
Result<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path, Refusal& refusal) {
  const std::filesystem::path name = PathFromUtf8(path);
  std::error_code error;
  refusal.type = std::filesystem::status(name, error).type();
  if (refusal.type == std::filesystem::file_type::not_found || error) {
    // A refusal with words goes out as not_found, since ReadRegularFileStart takes why for that
    // type alone.
    refusal = {std::filesystem::file_type::not_found,
               error ? error.message() : std::make_error_code(std::errc::no_such_file_or_directory).message()};
    return Failure{refusal.why};
  }
  if (refusal.type != std::filesystem::file_type::regular) return Failure{"not a regular file"};
  auto state = std::make_unique<State>();
  state->stream.open(name, std::ios::binary);
  if (!state->stream) {
    refusal = {std::filesystem::file_type::not_found, "it cannot be opened"};
    return Failure{refusal.why};
  }
  state->size = static_cast<std::int64_t>(std::filesystem::file_size(name, error));
  return ReadOnlyFile(state.release());
}

std::int64_t ReadOnlyFile::Read(void* into, std::size_t most) {
  std::ifstream& stream = state_->stream;
  // A read that met the file's end leaves failbit set; without clearing it, a later Read would get
  // nothing.
  stream.clear();
  stream.read(static_cast<char*>(into), static_cast<std::streamsize>(most));
  if (stream.bad()) return -1;
  return static_cast<std::int64_t>(stream.gcount());
}

std::int64_t ReadOnlyFile::Seek(std::int64_t offset, int whence) {
  std::ifstream& stream = state_->stream;
  stream.clear();
  // A whence other than SEEK_END or SEEK_CUR counts from the start.
  const auto way = whence == SEEK_END ? std::ios::end : whence == SEEK_CUR ? std::ios::cur : std::ios::beg;
  stream.seekg(static_cast<std::streamoff>(offset), way);
  if (!stream) return -1;
  return static_cast<std::int64_t>(stream.tellg());
}

std::int64_t ReadOnlyFile::Size() const { return state_->size; }

}  // namespace tessaly
