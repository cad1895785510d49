#include "tessaly/audio/float_wav_file.h"

#include <utility>

#include "tessaly/base/printable_text.h"

namespace tessaly {
Result<FloatWavFile> FloatWavFile::Create(const std::string& path, int sampleRate) {
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // The partial file's own descriptor, which it keeps and closes.
  FileHandle file(sf_open_fd(partial->descriptor(), SFM_WRITE, &info, SF_FALSE));
  if (!file) return Failure{"cannot create " + PrintablePath(path) + ": " + sf_strerror(nullptr)};
  // The peak chunk carries the time of writing; without it the same sound
  // always gives the same file.
  sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  return FloatWavFile(std::move(*partial), std::move(file));
}

Result<void> FloatWavFile::IsOpen() const {
  if (file_) return {};
  return Failure{"the file for " + PrintablePath(partial_.path()) + " is already finished"};
}

Result<void> FloatWavFile::Append(std::span<const float> samples) {
  if (Result<void> open = IsOpen(); !open) return open;
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_float(file_.get(), samples.data(), count) != count)
    return Failure{"cannot write " + PrintablePath(partial_.path()) + ": " + sf_strerror(file_.get())};
  return {};
}

Result<void> FloatWavFile::Commit() {
  if (Result<void> open = IsOpen(); !open) return open;
  // Closing writes the header's final sizes; only a cleanly closed file moves.
  const int closed = sf_close(file_.release());
  if (closed != 0) {
    partial_.Discard();
    return Failure{"cannot finish " + PrintablePath(partial_.path()) + ": " + sf_error_number(closed)};
  }
  Result<void> committed = partial_.Commit();
  if (!committed) partial_.Discard();
  return committed;
}

}  // namespace tessaly
