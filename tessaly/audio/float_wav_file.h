// A mono WAV file of 32-bit float samples that appears at its path only once
// it is complete: it is written under a temporary name and renamed into place
// by Commit; dropped uncommitted, the partial file is removed.
#ifndef TESSALY_AUDIO_FLOAT_WAV_FILE_H
#define TESSALY_AUDIO_FLOAT_WAV_FILE_H

#include <memory>
#include <optional>
#include <span>
#include <string>

#include <sndfile.h>

namespace tessaly {

class FloatWavFile {
 public:
  // Empty, with *error saying why, when the partial file cannot be created.
  static std::optional<FloatWavFile> Create(const std::string& path, int sampleRate, std::string* error);

  FloatWavFile(FloatWavFile&& other) noexcept;
  FloatWavFile& operator=(FloatWavFile&&) = delete;
  ~FloatWavFile();

  bool Append(std::span<const float> samples, std::string* error);
  // Finishes the file and moves it to its path; afterwards, successful or
  // not, the object holds nothing.
  bool Commit(std::string* error);

 private:
  struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
  };
  using FileHandle = std::unique_ptr<SNDFILE, CloseFile>;

  FloatWavFile(std::string path, std::string partialPath, FileHandle file);
  bool IsOpen(std::string* error) const;
  void Discard();

  std::string path_;
  std::string partialPath_;  // empty once committed or discarded
  FileHandle file_;
};

}  // namespace tessaly

#endif
