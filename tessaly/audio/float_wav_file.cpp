#include "tessaly/audio/float_wav_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace tessaly {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

std::optional<FloatWavFile> FloatWavFile::Create(const std::string& path, int sampleRate, std::string* error) {
  std::string partialPath = path + ".partial";
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  FileHandle file(sf_open(partialPath.c_str(), SFM_WRITE, &info));
  if (!file) {
    SetError(error, "cannot create " + partialPath + ": " + sf_strerror(nullptr));
    return std::nullopt;
  }
  // The peak chunk carries the time of writing; without it the same sound
  // always gives the same file.
  sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  return FloatWavFile(path, std::move(partialPath), std::move(file));
}

FloatWavFile::FloatWavFile(std::string path, std::string partialPath, FileHandle file)
    : path_(std::move(path)), partialPath_(std::move(partialPath)), file_(std::move(file)) {}

FloatWavFile::FloatWavFile(FloatWavFile&& other) noexcept
    : path_(std::move(other.path_)),
      partialPath_(std::exchange(other.partialPath_, std::string())),
      file_(std::move(other.file_)) {}

FloatWavFile::~FloatWavFile() { Discard(); }

void FloatWavFile::Discard() {
  file_.reset();
  if (partialPath_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(partialPath_, ignored);
  partialPath_.clear();
}

bool FloatWavFile::IsOpen(std::string* error) const {
  if (file_) return true;
  SetError(error, "the file for " + path_ + " is already finished");
  return false;
}

bool FloatWavFile::Append(std::span<const float> samples, std::string* error) {
  if (!IsOpen(error)) return false;
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_float(file_.get(), samples.data(), count) != count) {
    SetError(error, "cannot write " + partialPath_ + ": " + sf_strerror(file_.get()));
    return false;
  }
  return true;
}

bool FloatWavFile::Commit(std::string* error) {
  if (!IsOpen(error)) return false;
  // Closing writes the header's final sizes; only a cleanly closed file moves.
  const int closed = sf_close(file_.release());
  if (closed != 0) {
    SetError(error, "cannot finish " + partialPath_ + ": " + sf_error_number(closed));
    Discard();
    return false;
  }
  std::error_code failure;
  std::filesystem::rename(partialPath_, path_, failure);
  if (failure) {
    SetError(error, "cannot move " + partialPath_ + " to " + path_ + ": " + failure.message());
    Discard();
    return false;
  }
  partialPath_.clear();
  return true;
}

}  // namespace tessaly
