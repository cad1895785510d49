// A mono WAV file of 32-bit float samples that appears at its path only once
// it is complete: it is written under a temporary name and renamed into place
// by Commit; dropped uncommitted, the partial file is removed.
#ifndef TESSALY_AUDIO_FLOAT_WAV_FILE_H
#define TESSALY_AUDIO_FLOAT_WAV_FILE_H

#include <optional>
#include <span>
#include <string>

#include <sndfile.h>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/output/partial_file.h"

namespace tessaly {

class FloatWavFile {
 public:
  // Empty, with *error saying why, when the partial file cannot be created.
  static std::optional<FloatWavFile> Create(const std::string& path, int sampleRate, std::string* error);

  FloatWavFile(FloatWavFile&& other) noexcept = default;
  FloatWavFile& operator=(FloatWavFile&&) = delete;

  bool Append(std::span<const float> samples, std::string* error);
  // Finishes the file and moves it to its path; afterwards, successful or
  // not, the object holds nothing.
  bool Commit(std::string* error);

 private:
  static void CloseFile(SNDFILE* file) { sf_close(file); }
  using FileHandle = kelcore::utility::UniqueHandle<SNDFILE*, &CloseFile>;

  FloatWavFile(PartialFile partial, FileHandle file) : partial_(std::move(partial)), file_(std::move(file)) {}
  bool IsOpen(std::string* error) const;

  PartialFile partial_;  // declared first, so the file is closed before it is removed
  FileHandle file_;
};

}  // namespace tessaly

#endif
