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
  // Why not when the partial file cannot be created.
  static Result<FloatWavFile> Create(const std::string& path, int sampleRate);

  FloatWavFile(FloatWavFile&& other) noexcept = default;
  FloatWavFile& operator=(FloatWavFile&&) = delete;

  Result<void> Append(std::span<const float> samples);
  // Finishes the file and moves it to its path; afterwards, successful or
  // not, the object holds nothing.
  Result<void> Commit();

 private:
  static void CloseFile(SNDFILE* file) { sf_close(file); }
  using FileHandle = kelcore::utility::UniqueHandle<SNDFILE*, &CloseFile>;

  FloatWavFile(PartialFile partial, FileHandle file) : partial_(std::move(partial)), file_(std::move(file)) {}
  Result<void> IsOpen() const;

  PartialFile partial_;  // declared first, so the file is closed before it is removed
  FileHandle file_;
};

}  // namespace tessaly

#endif
