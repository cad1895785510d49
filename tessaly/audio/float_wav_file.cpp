#include "tessaly/audio/float_wav_file.h"

#include <utility>

namespace tessaly {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

std::optional<FloatWavFile> FloatWavFile::Create(const std::string& path, int sampleRate, std::string* error) {
  std::string ignored;
  std::optional<PartialFile> partial = PartialFile::Create(path, error == nullptr ? &ignored : error);
  if (!partial) return std::nullopt;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // The partial file's own descriptor, which it keeps and closes.
  FileHandle file(sf_open_fd(partial->descriptor(), SFM_WRITE, &info, SF_FALSE));
  if (!file) {
    SetError(error, "cannot create " + path + ": " + sf_strerror(nullptr));
    return std::nullopt;
  }
  // The peak chunk carries the time of writing; without it the same sound
  // always gives the same file.
  sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  return FloatWavFile(std::move(*partial), std::move(file));
}

bool FloatWavFile::IsOpen(std::string* error) const {
  if (file_) return true;
  SetError(error, "the file for " + partial_.path() + " is already finished");
  return false;
}

bool FloatWavFile::Append(std::span<const float> samples, std::string* error) {
  if (!IsOpen(error)) return false;
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_float(file_.get(), samples.data(), count) != count) {
    SetError(error, "cannot write " + partial_.path() + ": " + sf_strerror(file_.get()));
    return false;
  }
  return true;
}

bool FloatWavFile::Commit(std::string* error) {
  if (!IsOpen(error)) return false;
  // Closing writes the header's final sizes; only a cleanly closed file moves.
  const int closed = sf_close(file_.release());
  if (closed != 0) {
    SetError(error, "cannot finish " + partial_.path() + ": " + sf_error_number(closed));
    partial_.Discard();
    return false;
  }
  std::string why;
  if (!partial_.Commit(&why)) {
    SetError(error, why);
    partial_.Discard();
    return false;
  }
  return true;
}

}  // namespace tessaly
